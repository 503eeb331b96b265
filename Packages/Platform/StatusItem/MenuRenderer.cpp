/*
 * Turns a menu model into Qt actions and child menus. renderMenu() empties the menu, then
 * addItems() and addItem() call each other down through sections and submenus. Submenus without a
 * key equivalent get their items only on first opening, from a copy of their part of the model, so
 * the model need not outlive the call.
 */
#include "MenuRenderer.h"

#include <algorithm>

#include <QAction>
#include <QFont>
#include <QMenu>

#include "Plinth/StringExtensions/StringExtensions.h"

namespace Platform {

namespace {

// Joins one lambda for each kind of content into a single visitor; a kind without a lambda does
// not compile.
template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

// Longer titles are cut in the middle: a menu as wide as the screen, or wider, is of no use.
constexpr qsizetype longestMenuText = 80;

// Shown as given, on one line: an ampersand would otherwise mark a mnemonic, a tab would start the shortcut
// column, and a control character would reach the screen raw.
QString literalText(const QString& text) {
    // Ampersands are doubled after the cut, so the doubling does not count towards the length and
    // no pair is split: "R&D" becomes "R&&D".
    return displayableLine(text, longestMenuText).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction* addDisabledText(QMenu& menu, const QString& text) {
    QAction* action = menu.addAction(literalText(text));
    action->setEnabled(false);
    return action;
}

// Declared ahead because addItem() needs it for nested items.
void addItems(QMenu& menu, const std::vector<MenuItem>& items, const SubmenuPreparation& prepareSubmenu);

// Looks through submenus and sections at any depth, so one shortcut deep down makes every submenu
// above it fill at once.
bool holdsKeyEquivalent(const std::vector<MenuItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const MenuItem& item) {
        if (const auto* command = std::get_if<MenuCommand>(&item.content)) {
            return command->keyEquivalent.has_value();
        }
        if (const auto* submenu = std::get_if<MenuSubmenu>(&item.content)) {
            return holdsKeyEquivalent(submenu->items);
        }
        if (const auto* section = std::get_if<MenuSection>(&item.content)) {
            return holdsKeyEquivalent(section->items);
        }
        return false;
    });
}

void addItem(QMenu& menu, const MenuItem& item, const SubmenuPreparation& prepareSubmenu) {
    std::visit(Overloaded{
                   [&](const MenuCommand& command) {
                       QAction* action = menu.addAction(literalText(command.title));
                       if (command.keyEquivalent) {
                           action->setShortcut(command.keyEquivalent->keySequence());
                           // Some platforms hide shortcuts in context menus unless told otherwise.
                           action->setShortcutVisibleInContextMenu(true);
                       }
                       action->setToolTip(command.accessibilityHint);
                       // The connection holds its own copy of the function and goes away with the
                       // action. A command without a function does nothing when chosen.
                       QObject::connect(action, &QAction::triggered, action, [run = command.action] {
                           if (run) {
                               run();
                           }
                       });
                   },
                   [&](const MenuText& text) { addDisabledText(menu, text.text); },
                   [&](const MenuSeparator&) { menu.addSeparator(); },
                   [&](const MenuSubmenu& submenu) {
                       // Made a direct child of the menu, which is how renderMenu() finds it for
                       // deletion next time.
                       auto* child = new QMenu(literalText(submenu.title), &menu);
                       if (prepareSubmenu) {
                           prepareSubmenu(*child);
                       }
                       // Shortcut lookup walks existing actions, so a command in a submenu still
                       // unfilled could not be found.
                       if (holdsKeyEquivalent(submenu.items)) {
                           addItems(*child, submenu.items, prepareSubmenu);
                       } else {
                           // Fills the submenu once; a lasting connection would append the items
                           // again at each opening.
                           QObject::connect(
                               child, &QMenu::aboutToShow, child,
                               [child, items = submenu.items, prepareSubmenu] {
                                   addItems(*child, items, prepareSubmenu);
                               },
                               Qt::SingleShotConnection);
                       }
                       menu.addMenu(child);
                   },
                   [&](const MenuSection& section) {
                       QAction* header = addDisabledText(menu, section.title);
                       QFont font = header->font();
                       font.setBold(true);
                       header->setFont(font);
                       // Added to the same menu as the header, not to a child.
                       addItems(menu, section.items, prepareSubmenu);
                   },
               },
               item.content);
}

void addItems(QMenu& menu, const std::vector<MenuItem>& items, const SubmenuPreparation& prepareSubmenu) {
    for (const MenuItem& item : items) {
        addItem(menu, item, prepareSubmenu);
    }
}

} // namespace

void renderMenu(const MenuModel& model, QMenu& menu, const SubmenuPreparation& prepareSubmenu) {
    // clear() drops the actions but not the submenus made last time, which are children of the menu.
    const QList<QMenu*> submenus = menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menu.clear();
    // The list was taken before new items are added, so it holds only old submenus; nested ones
    // are deleted with their parents.
    qDeleteAll(submenus);
    addItems(menu, model, prepareSubmenu);
}

} // namespace Platform
