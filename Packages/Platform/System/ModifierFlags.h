#pragma once

#include <QFlags>
#include <Qt>

namespace Platform::System {

// Modifier keys by the values the application's logic was written with. The key labelled Ctrl on a PC
// keyboard plays the Command key's part, as in Qt's own mapping, and the Super key the Control key's.
enum class ModifierFlag : unsigned {
    Shift = 0x20000,
    Control = 0x40000,
    Option = 0x80000,
    Command = 0x100000,
};
Q_DECLARE_FLAGS(ModifierFlags, ModifierFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModifierFlags)

ModifierFlags modifierFlags(Qt::KeyboardModifiers modifiers);

} // namespace Platform::System
