#pragma once

#include <optional>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "Platform/System/Gui/Screen.h"

// Where the floating panel goes, in bottom-left screen coordinates (y upward). A position is always the
// panel's top-left corner, so the panel keeps its corner when its content grows or shrinks.
namespace PanelGeometry {

inline constexpr qreal width = 280;
inline constexpr qreal initialHeight = 80;
inline constexpr qreal rightInset = 24;
inline constexpr qreal topInset = 48;
// A resize that leaves the panel this close to its place does not move it back.
inline constexpr qreal resizeTolerance = 1;

// 24 points from the main screen's right edge and 48 from its top; (24, 48) without a main screen.
QPointF defaultPosition(const std::optional<Platform::System::Screen>& mainScreen);

// The frame the panel is built with, hanging from `position`.
QRectF initialFrame(QPointF position);

// The screen that shows the editor window, whose position and size the Accessibility interface reports
// from the first screen's top-left corner, y downward: the first screen holding the window's centre,
// else the one overlapping it most, else the main screen. The main screen also when the window is unknown.
std::optional<Platform::System::Screen>
editorScreen(const QList<Platform::System::Screen>& screens,
             const std::optional<Platform::System::Screen>& mainScreen, std::optional<QPointF> windowPosition,
             std::optional<QSizeF> windowSize);

struct Placement {
    QRectF frame;
    // Set when the saved position did not fit the screen and the panel moved to the screen's corner.
    std::optional<QPointF> newPosition;
};

// The panel of `size` at `position` when it fits wholly on the screen, else at the screen's top-right
// corner (24 from the right, 48 from the top).
Placement placement(const QRectF& screenFrame, QPointF position, QSizeF size);

QPointF topLeft(const QRectF& frame);

// After a resize: the origin that puts the top-left corner back on `position`, or nothing when the
// frame is within a point of it already.
std::optional<QPointF> originAfterResize(const QRectF& frame, QPointF position);

} // namespace PanelGeometry
