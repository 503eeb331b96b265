/*
 * Opens a connection to an X display, steps to the screen the display name selects and loads the
 * keyboard's key symbols. If any step fails the result is null, and the destructor releases
 * whatever was acquired by then.
 */
#include "XcbKeyboardConnection.h"

namespace Platform {

std::unique_ptr<XcbKeyboardConnection> XcbKeyboardConnection::open(const QByteArray& displayName) {
    int screenNumber = 0;
    auto display = std::make_unique<XcbKeyboardConnection>();
    display->connection =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    // xcb_connect returns a connection object even on failure, and that too must be passed to
    // xcb_disconnect, which the destructor does.
    if (xcb_connection_has_error(display->connection)) {
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display->connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0) {
        return nullptr;
    }
    display->root = screens.data->root;
    display->keySymbols = xcb_key_symbols_alloc(display->connection);
    if (!display->keySymbols) {
        return nullptr;
    }
    return display;
}

XcbKeyboardConnection::~XcbKeyboardConnection() {
    // The key symbols refer to the connection, so they are freed before it is closed.
    if (keySymbols) {
        xcb_key_symbols_free(keySymbols);
    }
    xcb_disconnect(connection);
}

} // namespace Platform
