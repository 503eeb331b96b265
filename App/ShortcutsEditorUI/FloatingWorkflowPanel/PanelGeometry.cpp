/*
 * Computes the panel's place from screen and window rectangles, keeping no state. QRectF is read
 * here with y upward, so top() and y() are the lower edge and bottom() is the upper one.
 * editorScreen picks a screen, placement fits the panel into a screen's frame, and
 * originAfterResize restores the corner once the height has changed.
 */
#include "PanelGeometry.h"

#include <cmath>

using Platform::System::Screen;

namespace PanelGeometry {

namespace {

// Edges included, as a whole frame lying on the screen's border still shows.
bool containsRect(const QRectF& outer, const QRectF& inner) {
    return !inner.isEmpty() && outer.left() <= inner.left() && outer.top() <= inner.top() &&
           outer.right() >= inner.right() && outer.bottom() >= inner.bottom();
}

// Half-open, so a centre on the border between two screens belongs to one of them.
bool containsPoint(const QRectF& rect, QPointF point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

// On a screen at (0, 0) of 1440 by 900 this gives (1440 - 280 - 24, 900 - 48) = (1136, 852).
QPointF cornerOf(const QRectF& screenFrame) {
    return {screenFrame.right() - width - rightInset, screenFrame.bottom() - topInset};
}

} // namespace

QPointF defaultPosition(const std::optional<Screen>& mainScreen) {
    return mainScreen ? cornerOf(mainScreen->frame) : QPointF(rightInset, topInset);
}

QRectF initialFrame(QPointF position) {
    return {position.x(), position.y() - initialHeight, width, initialHeight};
}

std::optional<Screen> editorScreen(const QList<Screen>& screens, const std::optional<Screen>& mainScreen,
                                   std::optional<QPointF> windowPosition, std::optional<QSizeF> windowSize) {
    if (!windowPosition || !windowSize || screens.isEmpty()) {
        return mainScreen;
    }
    const qreal firstHeight = screens.first().frame.height();
    // Turns the downward y around: with a first screen 900 high, a window 300 high reported at y
    // 100 has its lower edge at 900 - 100 - 300 = 500.
    const QRectF window(windowPosition->x(), firstHeight - windowPosition->y() - windowSize->height(),
                        windowSize->width(), windowSize->height());
    for (const Screen& screen : screens) {
        if (containsPoint(screen.frame, window.center())) {
            return screen;
        }
    }
    std::optional<Screen> best;
    qreal bestArea = 0;
    for (const Screen& screen : screens) {
        const QRectF overlap = screen.frame.intersected(window);
        const qreal area = overlap.width() * overlap.height();
        // A screen that misses the window has area 0 and is not chosen; on a tie the earlier
        // screen stays.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : mainScreen;
}

Placement placement(const QRectF& screenFrame, QPointF position, QSizeF size) {
    const QRectF wanted(position.x(), position.y() - size.height(), size.width(), size.height());
    if (containsRect(screenFrame, wanted)) {
        return {wanted, std::nullopt};
    }
    const QPointF corner(screenFrame.right() - size.width() - rightInset, screenFrame.bottom() - topInset);
    return {QRectF(corner.x(), corner.y() - size.height(), size.width(), size.height()), corner};
}

QPointF topLeft(const QRectF& frame) {
    return {frame.left(), frame.top() + frame.height()};
}

std::optional<QPointF> originAfterResize(const QRectF& frame, QPointF position) {
    // When the height grows from 80 to 120 under a corner at y 852, the origin has to drop from
    // 772 to 732.
    const QPointF wanted(position.x(), position.y() - frame.height());
    if (std::abs(frame.left() - wanted.x()) > resizeTolerance ||
        std::abs(frame.top() - wanted.y()) > resizeTolerance) {
        return wanted;
    }
    return std::nullopt;
}

} // namespace PanelGeometry
