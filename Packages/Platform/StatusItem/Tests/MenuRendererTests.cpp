/*
 * Renders models into a plain QMenu that is never shown and checks the actions that come out. Many
 * cases compare the text from menuOutline, while others read or trigger the actions themselves.
 * Since menuOutline emits aboutToShow on submenus, calling it also fills those that wait to be
 * opened. The test of that waiting therefore emits the signal itself and does without the outline.
 */
#include <QAction>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include "Platform/StatusItem/MenuRenderer.h"
#include "Platform/StatusItem/Tests/MenuOutline.h"

using namespace Platform;
using StatusItemTesting::menuOutline;

namespace {

// A command that records its title in chosen when it runs.
MenuItem command(const char* title, QStringList& chosen, std::optional<KeyEquivalent> keyEquivalent = {}) {
    // The action keeps its own copy of the text but only a reference to chosen, so the list must
    // still exist when the action is triggered.
    const QString text = QString::fromUtf8(title);
    return {MenuCommand{text, [text, &chosen] { chosen.push_back(text); }, keyEquivalent, QString()}};
}

KeyEquivalent commandKey(char character) {
    return {QLatin1Char(character)};
}

// Searches depth first and gives the first exact match, or null. It does not open submenus, so an
// item in one that has not been filled yet is not found.
QAction* actionTitled(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) {
            return action;
        }
        if (action->menu()) {
            if (QAction* found = actionTitled(*action->menu(), title)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

TEST(MenuRenderer, RendersSectionsSubmenusTextsSeparatorsAndShortcutsAsModelled) {
    QStringList chosen;
    const MenuModel model{
        {MenuSection{QStringLiteral("Editor"),
                     {
                         {MenuSubmenu{QStringLiteral("Build"), {command("C", chosen)}}},
                         {MenuSubmenu{QStringLiteral("Tools"), {command("B", chosen)}}},
                         command("A", chosen),
                         command("D", chosen),
                         {MenuSeparator{}},
                     }}},
        {MenuSection{QStringLiteral("Always available workflows"),
                     {{MenuText{QStringLiteral("No tagged workflows yet")}}}}},
        {MenuSeparator{}},
        {MenuText{QStringLiteral("Hint: Click workflow to run, Shift-click to edit")}},
        command("Settings…", chosen, commandKey(',')),
        command("Show window", chosen, commandKey('0')),
        {MenuSeparator{}},
        command("Quit Quillet", chosen, commandKey('q')),
    };
    QMenu menu;
    renderMenu(model, menu);

    // The three separators are the model's own: one inside the first section, one after the second
    // section and one before the quit command. None is added around a section or its header.
    EXPECT_EQ(menuOutline(menu), (QStringList{
                                     QStringLiteral("[Editor]"),
                                     QStringLiteral("Build ▸"),
                                     QStringLiteral("  C"),
                                     QStringLiteral("Tools ▸"),
                                     QStringLiteral("  B"),
                                     QStringLiteral("A"),
                                     QStringLiteral("D"),
                                     QStringLiteral("---"),
                                     QStringLiteral("[Always available workflows]"),
                                     QStringLiteral("(No tagged workflows yet)"),
                                     QStringLiteral("---"),
                                     QStringLiteral("(Hint: Click workflow to run, Shift-click to edit)"),
                                     QStringLiteral("Settings… [Ctrl+,]"),
                                     QStringLiteral("Show window [Ctrl+0]"),
                                     QStringLiteral("---"),
                                     QStringLiteral("Quit Quillet [Ctrl+Q]"),
                                 }));
    // Qt can leave shortcuts out of context menus, so having one on the action does not yet mean
    // that it is shown.
    EXPECT_TRUE(actionTitled(menu, QStringLiteral("Quit Quillet"))->isShortcutVisibleInContextMenu());

    // C sits in a submenu that was filled when menuOutline opened it above. Without that, the
    // search would give null here.
    for (const char* title : {"C", "A", "Quit Quillet"}) {
        actionTitled(menu, QString::fromUtf8(title))->trigger();
    }
    EXPECT_EQ(chosen,
              (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("Quit Quillet")}));
}

// A menu with thousands of submenus is built at every showing: a submenu's items wait until it opens, except
// a key equivalent's, which answers while its submenu is closed.
TEST(MenuRenderer, ASubmenuIsFilledOnceWhenItFirstOpensUnlessItHoldsAKeyEquivalent) {
    QStringList chosen;
    QMenu menu;
    QList<QMenu*> prepared;
    renderMenu({{MenuSubmenu{
                    QStringLiteral("Tools"),
                    {command("B", chosen), {MenuSubmenu{QStringLiteral("Inner"), {command("I", chosen)}}}}}},
                {MenuSubmenu{QStringLiteral("Keys"), {command("K", chosen, commandKey('k'))}}}},
               menu, [&](QMenu& submenu) { prepared.append(&submenu); });
    ASSERT_EQ(menu.actions().size(), 2);
    QMenu* tools = menu.actions()[0]->menu();
    QMenu* keys = menu.actions()[1]->menu();
    // The callback gets a submenu when it is created, filled or not. Inner is missing because
    // Tools, which holds it, has not opened.
    EXPECT_EQ(prepared, (QList<QMenu*>{tools, keys}));
    EXPECT_TRUE(tools->actions().isEmpty());
    // The shortcut needs an action to sit on before the submenu opens, so this one is filled
    // during rendering.
    ASSERT_EQ(keys->actions().size(), 1);
    EXPECT_EQ(keys->actions()[0]->shortcut(), commandKey('k').keySequence());

    // The signal comes twice to stand for two openings. A second filling would leave four actions
    // or replace the first two, and would prepare another Inner.
    emit tools->aboutToShow();
    emit tools->aboutToShow();
    ASSERT_EQ(tools->actions().size(), 2) << "filled once";
    QMenu* inner = tools->actions()[1]->menu();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(prepared, (QList<QMenu*>{tools, keys, inner}));
    // The waiting holds one level down as well: opening Tools creates Inner but does not fill it.
    EXPECT_TRUE(inner->actions().isEmpty());
    tools->actions()[0]->trigger();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("B")});
}

TEST(MenuRenderer, RenderingAgainReplacesEverythingItHeld) {
    QStringList chosen;
    QMenu menu;
    renderMenu({{MenuSubmenu{QStringLiteral("Tools"), {command("B", chosen)}}}, command("A", chosen)}, menu);
    // A QPointer turns null once its object is destroyed. No event loop runs before the check
    // below, so the old submenu has to be deleted during the rendering, not later.
    const QPointer<QMenu> oldSubmenu = menu.actions().first()->menu();
    ASSERT_FALSE(oldSubmenu.isNull());

    renderMenu({command("Z", chosen)}, menu);
    EXPECT_EQ(menuOutline(menu), QStringList{QStringLiteral("Z")});
    EXPECT_TRUE(oldSubmenu.isNull()) << "the old submenu is gone, not only hidden";

    // An empty model is valid and leaves an empty menu.
    renderMenu({}, menu);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(MenuRenderer, ShowsTitlesAsGiven) {
    QStringList chosen;
    QMenu menu;
    // Ampersands are doubled in commands, submenus, headers and texts alike. The tab becomes a
    // space, because Qt would show what follows a tab as the item's shortcut.
    renderMenu({command("Fish & Chips", chosen),
                {MenuSubmenu{QStringLiteral("R&D"), {command("Tab\there", chosen)}}},
                {MenuSection{QStringLiteral("&Co"), {{MenuText{QStringLiteral("&more")}}}}}},
               menu);

    // A single ampersand would be taken as a mnemonic marker and vanish from the shown text.
    EXPECT_EQ(menuOutline(menu), (QStringList{QStringLiteral("Fish && Chips"), QStringLiteral("R&&D ▸"),
                                              QStringLiteral("  Tab here"), QStringLiteral("[&&Co]"),
                                              QStringLiteral("(&&more)")}));
}

TEST(MenuRenderer, ShowsControlCharactersAsSymbolsAndCutsLongTitlesInTheMiddle) {
    const QString longName = QString(100000, u'7') + QStringLiteral("&");
    // The cut title keeps 39 characters from each end around the ellipsis, 79 in all. The last 39
    // are 38 sevens and the ampersand, which counts once because it is doubled only after the cut.
    const QString cut = QString(39, u'7') + QStringLiteral("…") + QString(38, u'7') + QStringLiteral("&&");
    QStringList chosen;
    QMenu menu;
    // The length of 8 is given because the text holds a null character, where it would otherwise
    // end. A control character becomes the symbol at U+2400 plus its code, so 0x1B gives U+241B,
    // while a line break becomes a space.
    renderMenu({{MenuCommand{QString::fromUtf16(u"nul\0esc\u001B", 8), {}}},
                {MenuSubmenu{longName, {{MenuCommand{longName, {}}}}}},
                {MenuSection{QStringLiteral("line\nbreak"), {{MenuText{longName}}}}}},
               menu);

    EXPECT_EQ(menuOutline(menu),
              (QStringList{QString::fromUtf16(u"nul\u2400esc\u241B"), cut + QStringLiteral(" ▸"),
                           QStringLiteral("  ") + cut, QStringLiteral("[line break]"),
                           QStringLiteral("(") + cut + QStringLiteral(")")}));
}

TEST(MenuRenderer, GivesACommandItsAccessibilityHint) {
    QMenu menu;
    renderMenu(
        {{MenuCommand{QStringLiteral("A"),
                      {},
                      std::nullopt,
                      QStringLiteral("Click to run workflow. Shift-click to open in Shortcuts editor.")}}},
        menu);
    // The hint travels as the action's tooltip.
    EXPECT_EQ(menu.actions().first()->toolTip(),
              QStringLiteral("Click to run workflow. Shift-click to open in Shortcuts editor."));
}
