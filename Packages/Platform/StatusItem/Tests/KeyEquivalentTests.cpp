/*
 * Checks the key sequence text that a KeyEquivalent gives for its character and modifiers.
 */
#include <gtest/gtest.h>

#include "Platform/StatusItem/KeyEquivalent.h"

using Platform::KeyEquivalent;
using Platform::System::ModifierFlag;

TEST(KeyEquivalent, MapsTheCommandKeyToCtrl) {
    // A row without modifiers stands for the command key, so both 'q' and 'Q' give Ctrl+Q. Control
    // becomes Meta, which keeps it apart from the command key's Ctrl.
    const struct {
        KeyEquivalent equivalent;
        const char* expected;
    } cases[] = {
        {{QLatin1Char(',')}, "Ctrl+,"},
        {{QLatin1Char('0')}, "Ctrl+0"},
        {{QLatin1Char('q')}, "Ctrl+Q"},
        {{QLatin1Char('Q')}, "Ctrl+Q"},
        {{QLatin1Char('n'), ModifierFlag::Command | ModifierFlag::Shift}, "Ctrl+Shift+N"},
        {{QLatin1Char('x'), ModifierFlag::Option}, "Alt+X"},
        {{QLatin1Char('k'), ModifierFlag::Control}, "Meta+K"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.equivalent.keySequence().toString(), QString::fromLatin1(entry.expected))
            << entry.expected;
    }
}
