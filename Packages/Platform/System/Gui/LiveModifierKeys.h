#pragma once

#include "Platform/System/ModifierKeys.h"

namespace Platform::System {

// Asks the window system which modifier keys are held, rather than trusting the last input event:
// the question comes from menu actions, when the keys may have changed since.
class LiveModifierKeys final : public ModifierKeys {
public:
    ModifierFlags currentFlags() const override;
};

} // namespace Platform::System
