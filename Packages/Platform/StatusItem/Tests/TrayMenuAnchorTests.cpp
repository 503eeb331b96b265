/*
 * Checks where a tray menu opens for icons at the top and bottom of a screen.
 */
#include <gtest/gtest.h>

#include "Platform/StatusItem/TrayMenuAnchor.h"

using Platform::trayMenuAnchor;

TEST(TrayMenuAnchor, OpensTheMenuAwayFromThePanelsScreenEdge) {
    const QRect screen(0, 0, 1280, 800);
    EXPECT_EQ(trayMenuAnchor(QRect(1200, 0, 24, 24), screen), QPoint(1200, 24))
        << "top panel: below the icon";
    EXPECT_EQ(trayMenuAnchor(QRect(1200, 776, 24, 24), screen), QPoint(1200, 776))
        << "bottom panel: above it";
    // The icon's top of 10 plus its height of 24 gives 34, and x stays at the icon's left edge.
    EXPECT_EQ(trayMenuAnchor(QRect(2480, 10, 24, 24), QRect(1280, 0, 1280, 800)), QPoint(2480, 34))
        << "second screen";
}
