/*
 * Checks that the menu hot key works from a real key press through to the shared state. The
 * fixture puts fakes in place of Apple Events and the workspace, records the hot key in the user
 * defaults, then builds Main and shows its menu-bar item. The test types the keys on the X display
 * and compares the active popup with the item's own menu and the presented flag in AppState, first
 * open, then closed.
 */
#include <X11/keysym.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/HotKeys/Testing/XTestKeyboard.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Shell/LiveDependencies.h"
#include "Shell/Main.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

namespace {

const Platform::HotKeyBinding ctrlAltM{Qt::Key_M, Qt::ControlModifier | Qt::AltModifier};

// The application as started, with the menu hot key recorded, on a real X display.
class MenuHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "this test needs an X display (label x11)";
        ASSERT_TRUE(m_keyboard.isConnected());
        Platform::AppleEvents::setShared(std::make_shared<Platform::FakeAppleEvents>());
        Platform::Workspace::setShared(std::make_shared<Platform::FakeWorkspace>());
        // Recorded before Main is built, so the binding is already stored when the application
        // starts.
        Platform::UserDefaults::standard()->set(
            ctrlAltM.defaultsValue(),
            Platform::HotKeyRegistry::defaultsKey(AppState::showWorkflowMenuHotKey));
        m_main = std::make_unique<Main>(LiveDependencies::shortcutsWorkflow(), [] {
            return Platform::MenuModel{{Platform::MenuText{QStringLiteral("Quit Quillet")}}};
        });
        m_main->showMenuBarExtra();
    }

    void TearDown() override {
        // Main goes first, while the shared instances and fakes are still in place. This also runs
        // after a failed assertion in SetUp, when m_main may still be null.
        m_main.reset();
        resetSharedInstancesForTesting();
        Platform::Workspace::setShared(nullptr);
        Platform::AppleEvents::setShared(nullptr);
    }

    bool menuShown(bool shown) const {
        // Waits up to ten seconds for the wanted state; with false, another popup being active
        // also counts as not shown.
        return QTest::qWaitFor(
            [&] { return (QApplication::activePopupWidget() == m_main->menuBarExtra()->menu()) == shown; },
            10000);
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::Testing::XTestKeyboard m_keyboard;
    std::unique_ptr<Main> m_main;
};

} // namespace

TEST_F(MenuHotKeyTest, TheRecordedHotKeyOpensTheMenuAndClosingItClearsThePresentedFlag) {
    ASSERT_FALSE(AppState::shared().isWorkflowMenuPresented());

    ASSERT_TRUE(m_keyboard.type({XK_Control_L, XK_Alt_L, XK_m}));
    ASSERT_TRUE(menuShown(true));
    EXPECT_TRUE(AppState::shared().isWorkflowMenuPresented());
    EXPECT_TRUE(m_main->menuBarExtra()->menu()->isVisible());

    m_main->menuBarExtra()->menu()->close();
    ASSERT_TRUE(menuShown(false));
    EXPECT_FALSE(AppState::shared().isWorkflowMenuPresented()) << "the flag follows the menu both ways";
}
