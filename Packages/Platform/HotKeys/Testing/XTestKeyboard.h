#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace Platform {
struct XcbKeyboardConnection;
}

namespace Platform::Testing {

// Types on the X display named by DISPLAY through the XTest extension, as a user at the keyboard would.
// It leaves the keyboard map alone (unlike xdotool, whose first call rewrites it).
class XTestKeyboard {
public:
    XTestKeyboard();
    ~XTestKeyboard();

    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    bool isConnected() const;

    // Presses the keys (X keysyms) in order and releases them in reverse order; returns once the server has
    // handled them, false when a key is not on the keyboard or the display is gone.
    bool type(std::initializer_list<std::uint32_t> keysyms);

private:
    std::unique_ptr<XcbKeyboardConnection> m_display;
};

} // namespace Platform::Testing
