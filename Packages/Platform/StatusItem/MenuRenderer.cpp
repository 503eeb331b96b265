#include "MenuRenderer.h"

#include <QAction>
#include <QFont>
#include <QMenu>

#include "Plinth/StringExtensions/StringExtensions.h"

namespace Platform {

namespace {

template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

// Longer titles are cut in the middle: a menu as wide as the screen, or wider, is of no use.
constexpr qsizetype longestMenuText = 80;

// Shown as given, on one line: an ampersand would otherwise mark a mnemonic, a tab would start the shortcut
// column, and a control character would reach the screen raw.
QString literalText(const QString& text) {
    return displayableLine(text, longestMenuText).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction* addDisabledText(QMenu& menu, const QString& text) {
    QAction* action = menu.addAction(literalText(text));
    action->setEnabled(false);
    return action;
}

void addItems(QMenu& menu, const std::vector<MenuItem>& items);

void addItem(QMenu& menu, const MenuItem& item) {
    std::visit(Overloaded{
                   [&](const MenuCommand& command) {
                       QAction* action = menu.addAction(literalText(command.title));
                       if (command.keyEquivalent) {
                           action->setShortcut(command.keyEquivalent->keySequence());
                           action->setShortcutVisibleInContextMenu(true);
                       }
                       action->setToolTip(command.accessibilityHint);
                       QObject::connect(action, &QAction::triggered, action, [run = command.action] {
                           if (run) {
                               run();
                           }
                       });
                   },
                   [&](const MenuText& text) { addDisabledText(menu, text.text); },
                   [&](const MenuSeparator&) { menu.addSeparator(); },
                   [&](const MenuSubmenu& submenu) {
                       auto* child = new QMenu(literalText(submenu.title), &menu);
                       addItems(*child, submenu.items);
                       menu.addMenu(child);
                   },
                   [&](const MenuSection& section) {
                       QAction* header = addDisabledText(menu, section.title);
                       QFont font = header->font();
                       font.setBold(true);
                       header->setFont(font);
                       addItems(menu, section.items);
                   },
               },
               item.content);
}

void addItems(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        addItem(menu, item);
    }
}

} // namespace

void renderMenu(const MenuModel& model, QMenu& menu) {
    // clear() drops the actions but not the submenus made last time, which are children of the menu.
    const QList<QMenu*> submenus = menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menu.clear();
    qDeleteAll(submenus);
    addItems(menu, model);
}

} // namespace Platform
