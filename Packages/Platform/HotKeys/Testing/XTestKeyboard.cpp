/*
 * Sends fake key presses and releases to the X server and waits until it has processed them.
 * Keysyms are first turned into keycodes, then pressed in order and released in reverse, all over
 * one connection opened by the constructor.
 */
#include "XTestKeyboard.h"

#include <cstdlib>
#include <vector>

#include <xcb/xtest.h>

#include "Platform/HotKeys/XcbKeyboardConnection.h"

namespace Platform::Testing {

XTestKeyboard::XTestKeyboard()
    : m_display(XcbKeyboardConnection::open()) {}

// Defined here because XcbKeyboardConnection is incomplete in the header, and unique_ptr needs the
// full type to delete it.
XTestKeyboard::~XTestKeyboard() = default;

bool XTestKeyboard::isConnected() const {
    return m_display && !xcb_connection_has_error(m_display->connection);
}

bool XTestKeyboard::type(std::initializer_list<std::uint32_t> keysyms) {
    if (!isConnected()) {
        return false;
    }
    // All keys are looked up before the first is pressed, so an unknown keysym cannot leave others
    // held down.
    std::vector<xcb_keycode_t> keycodes;
    for (const std::uint32_t keysym : keysyms) {
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(m_display->keySymbols, keysym);
        const xcb_keycode_t keycode = found ? *found : XCB_NO_SYMBOL;
        // xcb returns the keycode list in malloc'ed memory that the caller must free.
        std::free(found);
        if (keycode == XCB_NO_SYMBOL) {
            return false;
        }
        keycodes.push_back(keycode);
    }
    for (const xcb_keycode_t keycode : keycodes) {
        xcb_test_fake_input(m_display->connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, m_display->root,
                            0, 0, 0);
    }
    // Ctrl, Alt, K is released as K, Alt, Ctrl.
    for (auto keycode = keycodes.rbegin(); keycode != keycodes.rend(); ++keycode) {
        xcb_test_fake_input(m_display->connection, XCB_KEY_RELEASE, *keycode, XCB_CURRENT_TIME,
                            m_display->root, 0, 0, 0);
    }
    // A round trip: the server handles requests in order, so the keys are handled when the answer comes.
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(m_display->connection, xcb_get_input_focus(m_display->connection), nullptr);
    const bool handled = focus != nullptr;
    std::free(focus);
    return handled;
}

} // namespace Platform::Testing
