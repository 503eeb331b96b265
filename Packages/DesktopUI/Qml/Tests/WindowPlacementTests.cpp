/*
 * Checks fitted() and fittedContent() with tables of rectangles on a sample screen area, and with
 * an empty area. A row pairs a rectangle with its expected result: the size is cut to the area,
 * then the position moves by the least that shows it whole. The content cases do the same with
 * window-manager margins added.
 */
#include <QList>

#include <gtest/gtest.h>

#include "DesktopUI/Qml/WindowPlacement.h"

TEST(WindowPlacementTest, AFrameTakesWhatFitsAndShowsWhole) {
    // 1280x800 at scale 1.25 leaves 1024x640, less a 24 px panel at the top.
    const QRect available(0, 24, 1024, 616);
    struct Case {
        const char* name;
        QRect frame;
        QRect expected;
    };
    // The area ends before x 1024 and y 640. So 620x500 saved at y 700 moves up to 640 - 500 =
    // 140, and at x 2400 it moves left to 1024 - 620 = 404.
    const QList<Case> cases{
        {"fits and stays", QRect(100, 100, 620, 500), QRect(100, 100, 620, 500)},
        {"taller than the screen", QRect(200, 0, 750, 650), QRect(200, 24, 750, 616)},
        {"saved below the screen's end", QRect(300, 700, 620, 500), QRect(300, 140, 620, 500)},
        {"saved right of the screen", QRect(2400, 100, 620, 500), QRect(404, 100, 620, 500)},
        {"saved left of and above the screen", QRect(-900, -300, 620, 500), QRect(0, 24, 620, 500)},
        {"wider and taller than the screen", QRect(50, 50, 1500, 900), QRect(0, 24, 1024, 616)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::fitted(c.frame, available), c.expected) << c.name;
    }
}

TEST(WindowPlacementTest, WithoutAScreenTheFrameIsKept) {
    EXPECT_EQ(WindowPlacement::fitted(QRect(10, 20, 620, 500), QRect()), QRect(10, 20, 620, 500));
}

TEST(WindowPlacementTest, AWindowsContentMakesRoomForTheFrameTheWindowManagerAdds) {
    const QRect available(0, 24, 1024, 616);
    // A 22 px title bar and 1 px borders.
    const QMargins frame(1, 22, 1, 1);
    struct Case {
        const char* name;
        QRect content;
        QRect expected;
    };
    // In the second row the margins turn 750x650 at (200, 24) into a 752x673 frame at (199, 2);
    // that is fitted to 752x616 at (199, 24), and taking the margins off leaves 750x593 at (200,
    // 46).
    const QList<Case> cases{
        {"fits with its frame", QRect(100, 100, 620, 500), QRect(100, 100, 620, 500)},
        {"taller than the screen", QRect(200, 24, 750, 650), QRect(200, 46, 750, 593)},
        {"title bar above the screen", QRect(300, 30, 620, 500), QRect(300, 46, 620, 500)},
        {"right edge off the screen", QRect(500, 100, 620, 500), QRect(403, 100, 620, 500)},
    };
    for (const Case& c : cases) {
        const QRect content = WindowPlacement::fittedContent(c.content, frame, available);
        EXPECT_EQ(content, c.expected) << c.name;
        EXPECT_TRUE(available.contains(content.marginsAdded(frame))) << c.name;
    }
    EXPECT_EQ(WindowPlacement::fittedContent(QRect(10, 20, 620, 500), frame, QRect()),
              QRect(10, 20, 620, 500));
}
