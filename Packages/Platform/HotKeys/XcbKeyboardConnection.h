#pragma once

#include <memory>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QByteArray>

namespace Platform {

// A connection of its own to an X display, with the screen's root window and the keyboard's key symbols:
// what both taking hot keys and typing on the display need.
struct XcbKeyboardConnection {
    // The named display (DISPLAY when empty); none when it cannot be reached.
    static std::unique_ptr<XcbKeyboardConnection> open(const QByteArray& displayName = {});
    ~XcbKeyboardConnection();

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t* keySymbols = nullptr;
};

} // namespace Platform
