/*
 * Opens a status item's menu that is far taller than the screen and walks to its end by keyboard.
 * The model puts 2000 commands before a submenu, a separator and a quit command. The test finds
 * the first and last of those commands by title and compares which of them is visible before and
 * after the keys are typed.
 */
#include <X11/keysym.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/HotKeys/Testing/XTestKeyboard.h"
#include "Platform/StatusItem/StatusItem.h"

using namespace Platform;

namespace {

// Even at one pixel a row, the commands would need 2000 pixels of height.
constexpr int workflowCount = 2000;

// The index makes each title unique, from "Workflow 0" to "Workflow 1999", so a search by title
// finds one command.
QString workflowTitle(int index) {
    return QStringLiteral("Workflow %1").arg(index);
}

MenuModel longSection() {
    MenuSection section{QStringLiteral("Editor"), {}};
    for (int index = 0; index < workflowCount; ++index) {
        section.items.push_back({MenuCommand{.title = workflowTitle(index), .action = [] {}}});
    }
    section.items.push_back({MenuSubmenu{QStringLiteral("More"),
                                         {{MenuCommand{.title = QStringLiteral("B"), .action = [] {}}}}}});
    section.items.push_back({MenuSeparator{}});
    return {{std::move(section)}, {MenuCommand{.title = QStringLiteral("Quit Quillet"), .action = [] {}}}};
}

// Looks at the menu's own actions only, not into submenus, and gives null when no title matches
// exactly.
QAction* actionTitled(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) {
            return action;
        }
    }
    return nullptr;
}

// Wholly inside the menu's visible area.
bool isShown(const QMenu& menu, QAction* action) {
    return menu.rect().contains(menu.actionGeometry(action));
}

} // namespace

TEST(LongMenu, ASectionTallerThanTheScreenScrollsToItsLastItem) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "this test needs an X display (label x11)";
    Platform::Testing::XTestKeyboard keyboard;
    ASSERT_TRUE(keyboard.isConnected());
    StatusItem item(QStringLiteral("Quillet"), longSection);
    QCursor::setPos(QPoint(20, 20));
    item.setMenuPresented(true);
    QMenu& menu = *item.menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }, 10000));

    const QRect screen = menu.screen()->availableGeometry();
    EXPECT_LE(menu.height(), screen.height());
    EXPECT_LE(menu.width(), screen.width()) << "one column, not columns running off the screen";
    QAction* first = actionTitled(menu, workflowTitle(0));
    QAction* last = actionTitled(menu, workflowTitle(workflowCount - 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(isShown(menu, first));
    // The last command has to start out of view, or finding it in view later would not prove any
    // scrolling.
    EXPECT_FALSE(isShown(menu, last));

    // End goes to the quit command at the bottom; up from it, past the separator and the submenu.
    ASSERT_TRUE(keyboard.type({XK_End}));
    ASSERT_TRUE(keyboard.type({XK_Up}));
    ASSERT_TRUE(keyboard.type({XK_Up}));
    // The typed keys arrive through the event loop, so the selection is waited for before the
    // geometry is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.activeAction() == last; }, 10000));
    EXPECT_TRUE(isShown(menu, last));
    EXPECT_FALSE(isShown(menu, first));

    // "More" holds a single item and could not show scrolling by itself, so its style is asked
    // instead, with the submenu as the widget.
    QMenu* submenu = menu.findChild<QMenu*>();
    ASSERT_NE(submenu, nullptr);
    EXPECT_TRUE(submenu->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, submenu))
        << "a long submenu scrolls too";
    item.setMenuPresented(false);
}
