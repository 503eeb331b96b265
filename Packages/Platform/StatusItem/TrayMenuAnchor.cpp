/*
 * Picks the corner of the tray icon for a menu by comparing the vertical centres of icon and
 * screen.
 */
#include "TrayMenuAnchor.h"

namespace Platform {

QPoint trayMenuAnchor(const QRect& iconGeometry, const QRect& screenGeometry) {
    const bool inUpperHalf = iconGeometry.center().y() < screenGeometry.center().y();
    // QRect counts its bottom as the last row inside, so one more is added: an icon at top 0,
    // height 24 has bottom 23 and gives y 24.
    return inUpperHalf ? iconGeometry.bottomLeft() + QPoint(0, 1) : iconGeometry.topLeft();
}

} // namespace Platform
