/*
 * Checks the panel's placement arithmetic on two made-up screens, with tables of cases and no
 * window. Screen and panel frames have y growing upwards from the bottom, while a panel position
 * names its top left corner, so a frame's y is the position's y less the height. The editor's
 * window is given from the top left with y growing downwards and has to be flipped first.
 */
#include <gtest/gtest.h>

#include "ShortcutsEditorUI/FloatingWorkflowPanel/PanelGeometry.h"

using Platform::System::Screen;

namespace {

Screen screen(qreal x, qreal y, qreal w, qreal h) {
    return {QRectF(x, y, w, h), QRectF(x, y, w, h - 24)};
}

const Screen laptop = screen(0, 0, 1440, 900);
// Its top is at -180 + 1080 = 900, level with the laptop's, and it reaches 180 below the laptop's
// bottom edge.
const Screen external = screen(1440, -180, 1920, 1080);

} // namespace

TEST(PanelGeometry, DefaultPositionAndInitialFrame) {
    // The corner is 24 in from the right and 48 down from the top: 1440 - 24 - 280 = 1136 and 900
    // - 48 = 852. A height of 80 then puts the frame's y at 772.
    const struct {
        std::optional<Screen> mainScreen;
        QPointF position;
        QRectF frame;
    } cases[] = {
        {laptop, {1136, 852}, {1136, 772, 280, 80}},
        {external, {3056, 852}, {3056, 772, 280, 80}},
        {std::nullopt, {24, 48}, {24, -32, 280, 80}},
    };
    for (const auto& c : cases) {
        const QPointF position = PanelGeometry::defaultPosition(c.mainScreen);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(PanelGeometry::initialFrame(position), c.frame);
    }
}

TEST(PanelGeometry, EditorScreenFromTheWindowsAccessibilityFrame) {
    const QList<Screen> both{laptop, external};
    // In the first four cases the main screen is not the expected one, so falling back to it
    // cannot pass for a match. The others expect the main screen, or nothing where there is none.
    const struct {
        const char* name;
        QList<Screen> screens;
        std::optional<Screen> mainScreen;
        std::optional<QPointF> position;
        std::optional<QSizeF> size;
        std::optional<Screen> expected;
    } cases[] = {
        {"centre on the first screen", both, external, QPointF(100, 100), QSizeF(800, 600), laptop},
        // Top-left based: y 300 on the first screen's scale is 900 - 300 - 400 = 200 from the bottom.
        {"centre on the second screen", both, laptop, QPointF(2000, 300), QSizeF(800, 400), external},
        // Centres in the gap below the first screen: (1400, -150) and (100, -100).
        {"only the second screen overlaps", both, laptop, QPointF(1000, 950), QSizeF(800, 200), external},
        {"only the first screen overlaps", both, external, QPointF(-400, 700), QSizeF(1000, 600), laptop},
        {"no overlap at all", both, external, QPointF(-5000, -5000), QSizeF(100, 100), external},
        {"window unknown", both, external, std::nullopt, QSizeF(100, 100), external},
        {"size unknown", both, laptop, QPointF(2000, 300), std::nullopt, laptop},
        {"no screens, no main screen", {}, std::nullopt, QPointF(0, 0), QSizeF(10, 10), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelGeometry::editorScreen(c.screens, c.mainScreen, c.position, c.size), c.expected)
            << c.name;
    }
}

TEST(PanelGeometry, PlacementKeepsAFittingPositionElseTakesTheScreensCorner) {
    // A new position is expected only where the panel had to move. At (100, 100) a height of 200
    // would reach down to -100, so the panel goes to the corner, with y at 852 - 200 = 652.
    const struct {
        const char* name;
        QRectF screen;
        QPointF position;
        QSizeF size;
        QRectF frame;
        std::optional<QPointF> newPosition;
    } cases[] = {
        {"default on the main screen",
         laptop.frame,
         {1136, 852},
         {280, 80},
         {1136, 772, 280, 80},
         std::nullopt},
        {"saved place on the editor's screen, current size kept",
         laptop.frame,
         {200, 600},
         {280, 200},
         {200, 400, 280, 200},
         std::nullopt},
        {"touching the screen's edges still fits",
         laptop.frame,
         {1160, 900},
         {280, 80},
         {1160, 820, 280, 80},
         std::nullopt},
        {"editor on the second screen",
         external.frame,
         {1136, 852},
         {280, 80},
         {3056, 772, 280, 80},
         QPointF(3056, 852)},
        {"half off the screen",
         laptop.frame,
         {1300, 852},
         {280, 80},
         {1136, 772, 280, 80},
         QPointF(1136, 852)},
        {"taller than the room below the position",
         laptop.frame,
         {100, 100},
         {280, 200},
         {1136, 652, 280, 200},
         QPointF(1136, 852)},
    };
    for (const auto& c : cases) {
        const auto placed = PanelGeometry::placement(c.screen, c.position, c.size);
        EXPECT_EQ(placed.frame, c.frame) << c.name;
        EXPECT_EQ(placed.newPosition, c.newPosition) << c.name;
    }
}

TEST(PanelGeometry, ResizeKeepsTheTopLeftCornerWithinAPoint) {
    const QPointF position(1136, 852);
    // The top edge must stay at 852, so a height of 200 needs y 652 and a height of 40 needs 812.
    // Each axis is judged by itself: 0.9 off on both is left alone, though the distance is about
    // 1.27, while 1.5 sideways is corrected.
    const struct {
        const char* name;
        QRectF frame;
        std::optional<QPointF> origin;
    } cases[] = {
        {"grown from 80 to 200 high", {1136, 772, 280, 200}, QPointF(1136, 652)},
        {"shrunk to 40 high", {1136, 772, 280, 40}, QPointF(1136, 812)},
        {"in place", {1136, 772, 280, 80}, std::nullopt},
        {"within a point", {1136.9, 771.1, 280, 80}, std::nullopt},
        {"just over a point sideways", {1137.5, 772, 280, 80}, QPointF(1136, 772)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelGeometry::originAfterResize(c.frame, position), c.origin) << c.name;
    }
    // The way back from frame to position: 652 + 200 = 852.
    EXPECT_EQ(PanelGeometry::topLeft({1136, 652, 280, 200}), position);
}
