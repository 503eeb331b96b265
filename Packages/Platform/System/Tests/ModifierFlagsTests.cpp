/*
 * Pins the numeric values of the flags, the mapping from Qt's modifiers and the behaviour of the
 * fake keys, all without a display.
 */
#include <gtest/gtest.h>

#include "Platform/System/FakeModifierKeys.h"
#include "Platform/System/ModifierFlags.h"

using Platform::System::ModifierFlag;
using Platform::System::ModifierFlags;

// Code written against these numbers would misread the flags if the enum were renumbered, so the
// values are spelled out instead of taken from the enum.
TEST(ModifierFlags, KeepTheValuesTheLogicWasWrittenWith) {
    EXPECT_EQ(ModifierFlags(ModifierFlag::Shift).toInt(), 0x20000);
    EXPECT_EQ(ModifierFlags(ModifierFlag::Control).toInt(), 0x40000);
    EXPECT_EQ(ModifierFlags(ModifierFlag::Option).toInt(), 0x80000);
    EXPECT_EQ(ModifierFlags(ModifierFlag::Command).toInt(), 0x100000);
}

// Control and Meta cross over: Qt's Control becomes Command and its Meta becomes Control. The last
// two cases add keypad and group-switch bits, which must vanish without disturbing the flags
// beside them.
TEST(ModifierFlags, MapQtModifiersCtrlBeingCommand) {
    const struct {
        Qt::KeyboardModifiers qt;
        ModifierFlags expected;
    } cases[] = {
        {Qt::NoModifier, {}},
        {Qt::ShiftModifier, ModifierFlag::Shift},
        {Qt::ControlModifier, ModifierFlag::Command},
        {Qt::AltModifier, ModifierFlag::Option},
        {Qt::MetaModifier, ModifierFlag::Control},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier,
         ModifierFlag::Shift | ModifierFlag::Command},
        {Qt::KeypadModifier | Qt::GroupSwitchModifier, {}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Platform::System::modifierFlags(entry.qt), entry.expected) << entry.qt.toInt();
    }
}

TEST(ModifierFlags, TheFakeReportsWhatTheTestHolds) {
    Platform::System::FakeModifierKeys keys;
    EXPECT_EQ(keys.currentFlags(), ModifierFlags());
    keys.setFlags(ModifierFlag::Shift | ModifierFlag::Option);
    EXPECT_TRUE(keys.currentFlags().testFlag(ModifierFlag::Shift));
    // The combined value is 0x20000 + 0x80000 = 0xA0000, so no other bit is set.
    EXPECT_EQ(keys.currentFlags().toInt(), 0xA0000);
}
