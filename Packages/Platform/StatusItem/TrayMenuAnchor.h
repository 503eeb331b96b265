#pragma once

#include <QPoint>
#include <QRect>

namespace Platform {

// Where a menu opened from code pops up beside the tray icon: below it on a panel at the top of the screen,
// from its top edge (which the menu then opens upwards from) on a panel at the bottom.
QPoint trayMenuAnchor(const QRect& iconGeometry, const QRect& screenGeometry);

} // namespace Platform
