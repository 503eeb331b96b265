#pragma once

#include <vector>

#include "Platform/HotKeys/HotKeyGrabber.h"

namespace Platform {

// A grabber for tests: records what is grabbed and lets the test press combinations, which reach the
// registry only while grabbed, as on a real display.
class FakeHotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT

public:
    using HotKeyGrabber::HotKeyGrabber;

    bool grab(const HotKeyBinding& binding) override;
    void ungrab(const HotKeyBinding& binding) override;

    const std::vector<HotKeyBinding>& grabbed() const { return m_grabbed; }
    // From now on the combination cannot be grabbed, as when another application holds it.
    void refuse(const HotKeyBinding& binding);

    void press(const HotKeyBinding& binding);
    void release(const HotKeyBinding& binding);

private:
    bool isGrabbed(const HotKeyBinding& binding) const;

    std::vector<HotKeyBinding> m_grabbed;
    std::vector<HotKeyBinding> m_refused;
};

} // namespace Platform
