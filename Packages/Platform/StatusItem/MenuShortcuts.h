#pragma once

#include <QKeySequence>

class QAction;
class QKeyEvent;
class QMenu;

namespace Platform {

// The enabled command, in the menu or its submenus, whose shortcut the key press is; none when no command
// has it. Qt only honours shortcuts of menus reachable from a window's menu bar, so a tray menu looks its
// shortcuts up itself.
QAction* commandForKeyPress(const QMenu& menu, const QKeyEvent& keyPress);

} // namespace Platform
