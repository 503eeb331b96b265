/*
 * Fits rectangles into a screen area by capping the size, then clamping the position;
 * fittedContent() does so on the framed rectangle and strips the margins again.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

QRect fitted(const QRect& frame, const QRect& available) {
    if (available.isEmpty()) {
        return frame;
    }
    QRect result(frame.topLeft(), QSize(std::min(frame.width(), available.width()),
                                        std::min(frame.height(), available.height())));
    // QRect::right() is left + width - 1, hence the + 1: 1023 - 620 + 1 = 404. The capped size
    // keeps the upper bound from falling below the lower, which std::clamp requires.
    result.moveLeft(std::clamp(result.left(), available.left(), available.right() - result.width() + 1));
    result.moveTop(std::clamp(result.top(), available.top(), available.bottom() - result.height() + 1));
    return result;
}

QRect fittedContent(const QRect& content, const QMargins& frameMargins, const QRect& available) {
    if (available.isEmpty()) {
        return content;
    }
    return fitted(content.marginsAdded(frameMargins), available).marginsRemoved(frameMargins);
}

} // namespace WindowPlacement
