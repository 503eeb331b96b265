#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

// Where a new "What's New" window goes: its left edge 200 points right of the visible screen area's left
// edge and its top edge 100 points below that area's top.
struct ChangelogWindowPlacement {
    static constexpr int leftInset = 200;
    static constexpr int topInset = 100;

    // In the design's coordinates, whose y axis points up: the frame's bottom-left origin.
    static QPointF designFrameOrigin(const QRectF& visibleFrame, const QSizeF& frameSize) {
        return {visibleFrame.left() + leftInset, visibleFrame.bottom() - topInset - frameSize.height()};
    }
    // On screen, whose y axis points down: the frame's top-left corner.
    static QPoint frameTopLeft(const QRect& visibleFrame) {
        return visibleFrame.topLeft() + QPoint(leftInset, topInset);
    }
};
