/*
 * Renders a small menu and asks commandForKeyPress, one key press at a time, which action the
 * press belongs to. The menu is never shown, so the answers come from the actions that rendering
 * alone has made.
 */
#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include "Platform/StatusItem/MenuRenderer.h"
#include "Platform/StatusItem/MenuShortcuts.h"

using namespace Platform;
using Platform::System::ModifierFlag;

TEST(MenuShortcuts, FindsTheCommandWhoseKeyEquivalentWasPressed) {
    const auto command = [](const char* title, KeyEquivalent key) {
        return MenuItem{MenuCommand{.title = QString::fromUtf8(title), .action = {}, .keyEquivalent = key}};
    };
    QMenu menu;
    renderMenu(
        {command("Settings…", {QLatin1Char(',')}),
         {MenuSubmenu{QStringLiteral("Tools"),
                      {command("Build", {QLatin1Char('b'), ModifierFlag::Command | ModifierFlag::Shift})}}},
         {MenuText{QStringLiteral("Hint")}},
         command("Quit Quillet", {QLatin1Char('q')})},
        menu);

    // A null expectation means that no command may answer. The modifiers have to match exactly:
    // Ctrl+B misses Build for want of Shift, and Q with Alt or with nothing does not quit.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    } cases[] = {
        {Qt::Key_Q, Qt::ControlModifier, "Quit Quillet"},
        {Qt::Key_Comma, Qt::ControlModifier, "Settings…"},
        {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, "Build"},
        {Qt::Key_B, Qt::ControlModifier, nullptr},
        {Qt::Key_Q, Qt::AltModifier, nullptr},
        {Qt::Key_Q, {}, nullptr},
        {Qt::Key_Control, Qt::ControlModifier, nullptr},
    };
    for (const auto& entry : cases) {
        const QKeyEvent press(QEvent::KeyPress, entry.key, entry.modifiers);
        const QAction* found = commandForKeyPress(menu, press);
        // A missing action and a null expectation both become an empty string, so one comparison
        // serves both.
        const QString expected = entry.expected ? QString::fromUtf8(entry.expected) : QString();
        EXPECT_EQ(found ? found->text() : QString(), expected)
            << QKeySequence(QKeyCombination(entry.modifiers, entry.key)).toString().toStdString();
    }
}
