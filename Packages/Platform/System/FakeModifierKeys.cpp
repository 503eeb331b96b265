/*
 * Holds a set of flags in memory and returns it unchanged, so no keyboard or display is involved.
 */
#include "FakeModifierKeys.h"

namespace Platform::System {

FakeModifierKeys::FakeModifierKeys(ModifierFlags flags)
    : m_flags(flags) {}

ModifierFlags FakeModifierKeys::currentFlags() const {
    return m_flags;
}

void FakeModifierKeys::setFlags(ModifierFlags flags) {
    m_flags = flags;
}

} // namespace Platform::System
