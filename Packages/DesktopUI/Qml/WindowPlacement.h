#pragma once

#include <QMargins>
#include <QRect>

// Where a window goes so that none of it runs off the screen.
namespace WindowPlacement {

// The frame no larger than the available area (a screen without its panels), moved just far enough that
// all of it shows. An empty area leaves the frame as it is.
QRect fitted(const QRect& frame, const QRect& available);
// The same for a window's content, whose window manager adds the margins around it (title bar, borders):
// the content shrinks and moves so that its frame shows whole.
QRect fittedContent(const QRect& content, const QMargins& frameMargins, const QRect& available);

} // namespace WindowPlacement
