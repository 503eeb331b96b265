#pragma once

#include <QRect>

// Where a window goes so that none of it runs off the screen.
namespace WindowPlacement {

// The frame no larger than the available area (a screen without its panels), moved just far enough that
// all of it shows. An empty area leaves the frame as it is.
QRect fitted(const QRect& frame, const QRect& available);

} // namespace WindowPlacement
