/*
 * Types a recorded hot key through XTestKeyboard and checks that it ends in an open menu that the
 * keyboard can drive. The fixture stores the binding in the standard defaults, then gives the
 * shared registry a key-up handler that presents the status item. Each test types the chord, waits
 * until the menu is the active popup, and then inspects it or types into it. The menu's commands
 * report back by appending their names to chosen.
 */
#include <X11/keysym.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/HotKeys/Testing/XTestKeyboard.h"
#include "Platform/StatusItem/StatusItem.h"
#include "Platform/StatusItem/Tests/MenuOutline.h"
#include "Platform/UserDefaults/UserDefaults.h"

using namespace Platform;
using StatusItemTesting::menuOutline;

namespace {

const HotKeyBinding ctrlAltSpace{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier};

// The hot key as the application wires it: a recorded binding in the standard defaults, and a key-up
// handler that presents the status item's menu.
class HotKeyOpensMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "this test needs an X display (label x11)";
        ASSERT_TRUE(keyboard.isConnected());
        // The standard defaults and the shared registry outlive a single test, so a binding or
        // handler left by an earlier one would still be there.
        UserDefaults::resetStandardForTesting();
        HotKeyRegistry::resetSharedForTesting();
        // The key ends in the same name that onKeyUp is given below, so the two must change
        // together.
        UserDefaults::standard()->set(ctrlAltSpace.defaultsValue(),
                                      QStringLiteral("KeyboardShortcuts_showWorkflowMenu"));
        item = std::make_unique<StatusItem>(QStringLiteral("Quillet"), [this] { return model(); });
        HotKeyRegistry::shared()->onKeyUp(QStringLiteral("showWorkflowMenu"),
                                          [this] { item->setMenuPresented(true); });
    }

    void TearDown() override {
        // The key-up handler reaches the item through this fixture, so the registry is reset
        // before the fixture goes.
        item.reset();
        HotKeyRegistry::resetSharedForTesting();
        UserDefaults::resetStandardForTesting();
    }

    // Quit names no modifier for its key, which comes out as Ctrl+Q in the outline.
    MenuModel model() {
        return {
            {MenuSection{QStringLiteral("Editor"),
                         {{MenuCommand{.title = QStringLiteral("A"),
                                       .action = [this] { chosen.push_back(QStringLiteral("A")); }}},
                          {MenuSeparator{}}}}},
            {MenuCommand{.title = QStringLiteral("Quit Quillet"),
                         .action = [this] { chosen.push_back(QStringLiteral("Quit")); },
                         .keyEquivalent = KeyEquivalent{QLatin1Char('q')}}},
        };
    }

    // Runs the event loop for up to ten seconds. Comparing with the item's own menu keeps another
    // popup from passing for it.
    bool menuPoppedUp() {
        return QTest::qWaitFor([&] { return QApplication::activePopupWidget() == item->menu(); }, 10000);
    }

    Platform::Testing::XTestKeyboard keyboard;
    std::unique_ptr<StatusItem> item;
    QStringList chosen;
};

} // namespace

TEST_F(HotKeyOpensMenu, PressingTheRecordedHotKeyPopsTheMenuUpAtThePointer) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "Xvfb runs no tray host";
    // With no tray host the menu opens at the pointer, so the pointer is put at a known place
    // first. The move goes through the X server, hence the wait until it reads back.
    QCursor::setPos(QPoint(300, 200));
    ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(300, 200); }, 5000));

    ASSERT_TRUE(keyboard.type({XK_Control_L, XK_Alt_L, XK_space}));
    ASSERT_TRUE(menuPoppedUp());

    EXPECT_TRUE(item->isMenuPresented());
    EXPECT_TRUE(item->menu()->isVisible());
    EXPECT_EQ(item->menu()->pos(), QPoint(300, 200));
    EXPECT_EQ(menuOutline(*item->menu()),
              (QStringList{QStringLiteral("[Editor]"), QStringLiteral("A"), QStringLiteral("---"),
                           QStringLiteral("Quit Quillet [Ctrl+Q]")}));
}

TEST_F(HotKeyOpensMenu, TheOpenedMenuTakesTheKeyboard) {
    ASSERT_TRUE(keyboard.type({XK_Control_L, XK_Alt_L, XK_space}));
    ASSERT_TRUE(menuPoppedUp());

    // Down has to pass over the disabled header and land on A, or Return would record nothing.
    ASSERT_TRUE(keyboard.type({XK_Down}));
    ASSERT_TRUE(keyboard.type({XK_Return}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); }, 10000));
    EXPECT_EQ(chosen, QStringList{QStringLiteral("A")});
    EXPECT_FALSE(item->isMenuPresented());

    // The second round shows that the hot key still works after a menu has closed, and that the
    // open menu answers Ctrl+Q. By then chosen holds A and Quit, hence the size of 2.
    ASSERT_TRUE(keyboard.type({XK_Control_L, XK_Alt_L, XK_space}));
    ASSERT_TRUE(menuPoppedUp());
    ASSERT_TRUE(keyboard.type({XK_Control_L, XK_q}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.size() == 2; }, 10000));
    EXPECT_EQ(chosen.last(), QStringLiteral("Quit"));
}
