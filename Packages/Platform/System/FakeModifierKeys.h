#pragma once

#include "Platform/System/ModifierKeys.h"

namespace Platform::System {

// Modifier keys for tests: reports whatever the test holds down.
class FakeModifierKeys final : public ModifierKeys {
public:
    explicit FakeModifierKeys(ModifierFlags flags = {});

    ModifierFlags currentFlags() const override;
    void setFlags(ModifierFlags flags);

private:
    ModifierFlags m_flags;
};

} // namespace Platform::System
