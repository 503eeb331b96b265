/*
 * Runs keysymForQtKey over a table of Qt keys and compares each result with the X11 keysym the key
 * gives without Shift, so Qt::Key_A must yield XK_a and not XK_A. A modifier alone and an unknown
 * key must yield no keysym.
 */
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "Platform/HotKeys/QtKeyToKeysym.h"

using Platform::keysymForQtKey;

TEST(QtKeyToKeysym, GivesTheKeysymOnTheKeysFirstLevel) {
    const struct {
        Qt::Key key;
        std::optional<std::uint32_t> expected;
    } cases[] = {
        {Qt::Key_A, XK_a},
        {Qt::Key_Z, XK_z},
        {Qt::Key_0, XK_0},
        {Qt::Key_Space, XK_space},
        {Qt::Key_Comma, XK_comma},
        {Qt::Key_Adiaeresis, XK_adiaeresis},
        {Qt::Key_multiply, XK_multiply},
        {Qt::Key_ssharp, XK_ssharp},
        {Qt::Key_F1, XK_F1},
        {Qt::Key_F12, XK_F12},
        {Qt::Key_F35, XK_F35},
        {Qt::Key_Return, XK_Return},
        {Qt::Key_Escape, XK_Escape},
        {Qt::Key_PageDown, XK_Next},
        {Qt::Key_Left, XK_Left},
        {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
        {Qt::Key_Control, std::nullopt},
        {Qt::Key_unknown, std::nullopt},
    };
    for (const auto& entry : cases) {
        // A failing key is printed in hexadecimal, the base in which Qt's headers write Qt::Key
        // values.
        EXPECT_EQ(keysymForQtKey(entry.key), entry.expected) << std::hex << int(entry.key);
    }
}
