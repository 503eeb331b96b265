/*
 * Stands in for the window system with two lists: combinations now grabbed and combinations to
 * refuse. A press or release emits its signal only while the combination is in the first list.
 */
#include "FakeHotKeyGrabber.h"

#include <algorithm>

namespace Platform {

bool FakeHotKeyGrabber::grab(const HotKeyBinding& binding) {
    // Checked before the refusals, so refusing a combination already grabbed leaves that grab
    // working until it is released.
    if (isGrabbed(binding)) {
        return true;
    }
    if (std::ranges::find(m_refused, binding) != m_refused.end()) {
        return false;
    }
    m_grabbed.push_back(binding);
    return true;
}

void FakeHotKeyGrabber::ungrab(const HotKeyBinding& binding) {
    std::erase(m_grabbed, binding);
}

void FakeHotKeyGrabber::refuse(const HotKeyBinding& binding) {
    m_refused.push_back(binding);
}

void FakeHotKeyGrabber::press(const HotKeyBinding& binding) {
    if (isGrabbed(binding)) {
        emit pressed(binding);
    }
}

void FakeHotKeyGrabber::release(const HotKeyBinding& binding) {
    if (isGrabbed(binding)) {
        emit released(binding);
    }
}

bool FakeHotKeyGrabber::isGrabbed(const HotKeyBinding& binding) const {
    return std::ranges::find(m_grabbed, binding) != m_grabbed.end();
}

} // namespace Platform
