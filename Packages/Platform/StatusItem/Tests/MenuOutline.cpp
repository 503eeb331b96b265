/*
 * Walks a menu depth first and turns each action into one line of text, without showing the menu
 * on screen.
 */
#include "MenuOutline.h"

#include <QAction>
#include <QMenu>

namespace StatusItemTesting {

namespace {

// The order of the checks decides the form: a disabled item is written as a header or text even if
// it has a submenu or a shortcut, and a submenu's own shortcut is left out.
QString line(const QAction& action) {
    if (action.isSeparator()) {
        return QStringLiteral("---");
    }
    if (!action.isEnabled()) {
        return action.font().bold() ? QStringLiteral("[%1]").arg(action.text())
                                    : QStringLiteral("(%1)").arg(action.text());
    }
    if (action.menu()) {
        return action.text() + QStringLiteral(" ▸");
    }
    if (!action.shortcut().isEmpty()) {
        return QStringLiteral("%1 [%2]").arg(action.text(), action.shortcut().toString());
    }
    return action.text();
}

} // namespace

QStringList menuOutline(const QMenu& menu) {
    QStringList lines;
    for (const QAction* action : menu.actions()) {
        lines.push_back(line(*action));
        if (QMenu* submenu = action->menu()) {
            // As opening it would: a submenu's items may be made only then.
            emit submenu->aboutToShow();
            // Each level adds its two spaces to lines already indented by the levels below, so an
            // item two submenus deep gets four.
            for (const QString& child : menuOutline(*submenu)) {
                lines.push_back(QStringLiteral("  ") + child);
            }
        }
    }
    return lines;
}

} // namespace StatusItemTesting
