#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

// One key event as the X server reported it.
struct KeyEvent {
    enum class Kind { press, release };

    Kind kind;
    std::uint8_t keycode;
    std::uint32_t time;
    std::uint16_t state;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The events of one read without the pairs that keyboard auto-repeat adds while a key is held: X11 reports
// each repeat as a release directly followed by a press of the same key with the same time stamp.
std::vector<KeyEvent> withoutAutoRepeat(const std::vector<KeyEvent>& events);

} // namespace Platform
