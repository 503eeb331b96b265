/*
 * Presses modifier keys on the X display with xdotool and checks what LiveModifierKeys then reads.
 * It needs a display on which nothing else holds a modifier, because the comparisons are for exact
 * sets of flags.
 */
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include "Platform/System/Gui/LiveModifierKeys.h"

using Platform::System::ModifierFlag;
using Platform::System::ModifierFlags;

namespace {

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // waitForFinished is also false when xdotool cannot be started or takes over ten seconds; the
    // exit code means something only after a normal exit.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

TEST(LiveModifierKeys, ReportsTheKeysHeldOnTheDisplay) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "this test needs an X display (label x11)";
    const Platform::System::LiveModifierKeys keys;
    // A modifier held before the test would show up in each later result, so the starting state is
    // checked first.
    EXPECT_EQ(keys.currentFlags(), ModifierFlags());

    const struct {
        const char* key;
        ModifierFlags expected;
    } cases[] = {
        {"shift", ModifierFlag::Shift},
        {"ctrl", ModifierFlag::Command},
        {"alt", ModifierFlag::Option},
        {"super", ModifierFlag::Control},
    };
    for (const auto& entry : cases) {
        const QString key = QString::fromLatin1(entry.key);
        ASSERT_TRUE(xdotool({QStringLiteral("keydown"), key}));
        // The flags are read while the key is down but compared after its release, so a mismatch
        // does not leave the key held for the next case.
        const ModifierFlags held = keys.currentFlags();
        ASSERT_TRUE(xdotool({QStringLiteral("keyup"), key}));
        EXPECT_EQ(held, entry.expected) << entry.key;
    }
    EXPECT_EQ(keys.currentFlags(), ModifierFlags());
}
