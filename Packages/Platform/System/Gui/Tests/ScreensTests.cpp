/*
 * Checks the coordinate conversion on fake screens with known numbers, then checks the live
 * screens against what Qt reports. The fakes need no particular display layout; the live test
 * takes its expected values from the current primary screen.
 */
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "Platform/System/Gui/FakeScreens.h"
#include "Platform/System/Gui/LiveScreens.h"

using Platform::System::FakeScreens;
using Platform::System::LiveScreens;

// The primary is 900 high, and each case is checked in both directions. The third rectangle,
// taller than the primary, starts above it: 900 + 180 - 1080 = 0, so the bottoms line up. The last
// lies just below and left of it: 900 - 900 - 200 = -200, showing that negative coordinates are
// valid.
TEST(Screens, WindowSystemRectanglesFlipAroundThePrimaryScreensHeight) {
    const FakeScreens screens(
        {FakeScreens::screen({0, 0, 1440, 900}), FakeScreens::screen({1440, 0, 1920, 1080})});
    const struct {
        QRectF windowSystem;
        QRectF ours;
    } cases[] = {
        {{0, 0, 1440, 900}, {0, 0, 1440, 900}},
        {{100, 50, 280, 80}, {100, 770, 280, 80}},
        {{1440, -180, 1920, 1080}, {1440, 0, 1920, 1080}},
        {{-300, 900, 300, 200}, {-300, -200, 300, 200}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screens.fromWindowSystem(c.windowSystem), c.ours) << c.windowSystem.y();
        EXPECT_EQ(screens.toWindowSystem(c.ours), c.windowSystem) << c.ours.y();
    }
}

TEST(Screens, FakeMainScreenFollowsItsIndexAndMayBeAbsent) {
    const auto first = FakeScreens::screen({0, 0, 1440, 900});
    const auto second = FakeScreens::screen({1440, 0, 1920, 1080});
    FakeScreens screens({first, second}, 1);
    EXPECT_EQ(screens.mainScreen(), second);
    screens.setScreens({first, second}, std::nullopt);
    EXPECT_EQ(screens.mainScreen(), std::nullopt);
    // Index 0 is out of range for an empty list, so the result is none just as with no index.
    screens.setScreens({}, 0);
    EXPECT_EQ(screens.mainScreen(), std::nullopt);
    EXPECT_TRUE(screens.screens().isEmpty());
}

TEST(Screens, LiveScreensPutThePrimaryFirstAtTheOrigin) {
    const LiveScreens screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const auto list = screens.screens();
    // Equal sizes show that moving the primary to the front neither drops nor repeats a screen.
    ASSERT_EQ(list.size(), QGuiApplication::screens().size());
    EXPECT_EQ(list.first().frame, QRectF(QPointF(0, 0), QSizeF(primary->geometry().size())));
    const QRect available = primary->availableGeometry();
    // The available area is compared through the same conversion, so the check holds whatever
    // panels the desktop has.
    EXPECT_EQ(list.first().visibleFrame, screens.fromWindowSystem(QRectF(available)));
    // Without a focused window of ours, the user works on the primary screen.
    EXPECT_EQ(screens.mainScreen(), list.first());
}
