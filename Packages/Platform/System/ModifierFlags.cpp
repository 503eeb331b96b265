/*
 * Translates Qt's modifiers one bit at a time, so Qt modifiers without a counterpart here, such as
 * the keypad one, are dropped.
 */
#include "ModifierFlags.h"

namespace Platform::System {

ModifierFlags modifierFlags(Qt::KeyboardModifiers modifiers) {
    ModifierFlags flags;
    flags.setFlag(ModifierFlag::Shift, modifiers.testFlag(Qt::ShiftModifier));
    flags.setFlag(ModifierFlag::Command, modifiers.testFlag(Qt::ControlModifier));
    flags.setFlag(ModifierFlag::Option, modifiers.testFlag(Qt::AltModifier));
    flags.setFlag(ModifierFlag::Control, modifiers.testFlag(Qt::MetaModifier));
    return flags;
}

} // namespace Platform::System
