#include "KeyboardFocus.h"

#include <cstdlib>

#include <QGuiApplication>

#include "Platform/Workspace/X11Connection.h"

namespace Platform {

namespace {

// Waits until the X server has handled every request of the toolkit's own connection: the request to
// activate goes over another one, and a window manager reads a window's input hint, just changed, before it.
void letToolkitRequestsArrive() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

} // namespace

std::optional<WId> activeWindow() {
    X11Connection* connection = X11Connection::forThisProcess();
    const std::optional<xcb_window_t> window = connection ? connection->activeWindow() : std::nullopt;
    return window ? std::optional<WId>(*window) : std::nullopt;
}

void activateWindow(WId window) {
    if (X11Connection* connection = X11Connection::forThisProcess()) {
        letToolkitRequestsArrive();
        connection->activateWindow(static_cast<xcb_window_t>(window));
    }
}

} // namespace Platform
