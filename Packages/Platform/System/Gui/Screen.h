#pragma once

#include <QRectF>

namespace Platform::System {

// One display, in the desktop's coordinates as Quillet reasons about them: the origin is the bottom-left
// corner of the first screen, y grows upward. The visible frame leaves out panels and docks.
struct Screen {
    QRectF frame;
    QRectF visibleFrame;

    bool operator==(const Screen& other) const = default;
};

} // namespace Platform::System
