/*
 * Finds the command for a key press by turning the press into a key sequence and searching the
 * menu depth first; the first match wins.
 */
#include "MenuShortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace Platform {

namespace {

QAction* commandWithShortcut(const QMenu& menu, const QKeySequence& shortcut) {
    for (QAction* action : menu.actions()) {
        // A disabled submenu entry hides everything beneath it as well.
        if (!action->isEnabled()) {
            continue;
        }
        if (const QMenu* submenu = action->menu()) {
            if (QAction* found = commandWithShortcut(*submenu, shortcut)) {
                return found;
            }
        } else if (action->shortcut() == shortcut) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

QAction* commandForKeyPress(const QMenu& menu, const QKeyEvent& keyPress) {
    // Without the keypad flag, a digit matches from either part of the keyboard.
    const Qt::KeyboardModifiers modifiers = keyPress.modifiers() & ~Qt::KeypadModifier;
    const auto key = static_cast<Qt::Key>(keyPress.key());
    if (key == Qt::Key_unknown) {
        return nullptr;
    }
    return commandWithShortcut(menu, QKeySequence(QKeyCombination(modifiers, key)));
}

} // namespace Platform
