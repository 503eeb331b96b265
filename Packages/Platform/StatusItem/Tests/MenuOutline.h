#pragma once

#include <QStringList>

class QMenu;

namespace StatusItemTesting {

// The menu as lines a test can compare: "[Header]" for a bold disabled item, "(Text)" for another disabled
// item, "---" for a separator, "Title [Ctrl+Q]" for an enabled item with its shortcut, "Title ▸" for a
// submenu followed by its own lines indented by two spaces.
QStringList menuOutline(const QMenu& menu);

} // namespace StatusItemTesting
