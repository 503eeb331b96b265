#pragma once

#include <QChar>
#include <QKeySequence>

#include "Platform/System/ModifierFlags.h"

namespace Platform {

// A menu command's keyboard shortcut as the application states it: a character and the modifiers, Command
// by default. On Linux the Ctrl key plays the Command key's part.
struct KeyEquivalent {
    QChar character;
    System::ModifierFlags modifiers = System::ModifierFlag::Command;

    // The shortcut on this desktop, e.g. Command-comma as Ctrl+,.
    QKeySequence keySequence() const;
};

} // namespace Platform
