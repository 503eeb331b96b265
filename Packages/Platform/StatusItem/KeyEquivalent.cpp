/*
 * Translates a shortcut stated with Command, Option, Shift and Control into a Qt key sequence.
 */
#include "KeyEquivalent.h"

namespace Platform {

using System::ModifierFlag;

QKeySequence KeyEquivalent::keySequence() const {
    Qt::KeyboardModifiers qtModifiers;
    // Command takes Ctrl, so Control moves to Meta: Command-Shift-p becomes Ctrl+Shift+P.
    qtModifiers.setFlag(Qt::ControlModifier, modifiers.testFlag(ModifierFlag::Command));
    qtModifiers.setFlag(Qt::AltModifier, modifiers.testFlag(ModifierFlag::Option));
    qtModifiers.setFlag(Qt::ShiftModifier, modifiers.testFlag(ModifierFlag::Shift));
    qtModifiers.setFlag(Qt::MetaModifier, modifiers.testFlag(ModifierFlag::Control));
    // Qt names a character key by its upper-case code point.
    const auto key = static_cast<Qt::Key>(character.toUpper().unicode());
    return QKeySequence(QKeyCombination(qtModifiers, key));
}

} // namespace Platform
