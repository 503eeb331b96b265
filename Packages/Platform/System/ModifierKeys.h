#pragma once

#include "Platform/System/ModifierFlags.h"

namespace Platform::System {

// The modifier keys held down at this moment.
class ModifierKeys {
public:
    virtual ~ModifierKeys() = default;

    virtual ModifierFlags currentFlags() const = 0;
};

} // namespace Platform::System
