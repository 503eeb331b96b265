/*
 * Takes a hot key through its whole life on a real X server: a chord typed into the settings
 * page's recorder must reach the shared registry, be grabbed from X, open the menu when pressed,
 * and be let go when cleared. SetUp starts Main first and then lays the page over the live
 * dependencies, so the page and the running application share one registry. A second grabber plays
 * another program and shows from outside whether a chord is held.
 */
#include <X11/keysym.h>

#include <QApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/HotKeys/Testing/XTestKeyboard.h"
#include "Platform/HotKeys/XcbHotKeyGrabber.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Shell/LiveDependencies.h"
#include "Shell/Main.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "UI/MainWindow/SettingsTab/SettingsPageModel.h"
#include "UI/MainWindow/SettingsTab/StaticMigrationStatusSource.h"

// Static QML modules must be named like this to be linked in; otherwise the page's imports are not
// found at run time.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Platform_HotKeys_RecorderPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_SettingsTabPlugin)

namespace {

const Platform::HotKeyBinding ctrlAltK{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier};

// The application as started, with the settings page over the application's own hot-key registry, on a
// real X display.
class MenuHotKeyRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body but not TearDown, which therefore may meet
        // members that were never created; resetting a null unique_ptr is harmless.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "this test needs an X display (label x11)";
        ASSERT_TRUE(m_keyboard.isConnected());
        Platform::AppleEvents::setShared(std::make_shared<Platform::FakeAppleEvents>());
        Platform::Workspace::setShared(std::make_shared<Platform::FakeWorkspace>());
        m_main = std::make_unique<Main>(LiveDependencies::shortcutsWorkflow(), [] {
            return Platform::MenuModel{{Platform::MenuText{QStringLiteral("Quit Quillet")}}};
        });
        m_main->showMenuBarExtra();

        // The software renderer: the OpenGL driver's allocations cannot be told apart by the leak checker.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_harness = std::make_unique<QmlHarness>(QSize(640, 1400));
        SettingsPageModel::Dependencies dependencies = SettingsPageModel::liveDependencies();
        // Only the migration is replaced. The hot keys stay live, which is why the tests can read
        // a recorded chord back from HotKeyRegistry::shared().
        dependencies.migration = std::make_shared<StaticMigrationStatusSource>();
        m_model = std::make_unique<SettingsPageModel>(std::move(dependencies));
        ASSERT_NE(m_harness->load(QStringLiteral("UI.MainWindow.SettingsTab"), QStringLiteral("SettingsPage"),
                                  {{QStringLiteral("model"), QVariant::fromValue<QObject*>(m_model.get())}}),
                  nullptr)
            << m_harness->errors().toStdString();
    }

    void TearDown() override {
        // Users go before what they use: the page holds the model by raw pointer, so the harness
        // is dropped first, then the model, then Main, and the shared instances last.
        m_harness.reset();
        m_model.reset();
        m_main.reset();
        resetSharedInstancesForTesting();
        Platform::Workspace::setShared(nullptr);
        Platform::AppleEvents::setShared(nullptr);
    }

    QQuickItem* item(const char* name) const { return m_harness->find(QString::fromLatin1(name)); }

    // Clicks the recorder and types the chord into it, as the user would in the window.
    void record(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        m_harness->click(item("hotKeyField"));
        ASSERT_TRUE(m_model->hotKeyRecorder()->isRecording());
        QTest::keyClick(&m_harness->window(), key, modifiers);
        m_harness->settle();
    }

    bool menuShown(bool shown) const {
        // Polls while events are processed, for up to ten seconds, until the menu's state equals
        // the wanted one. True means the state was reached, so menuShown(false) returning true
        // says the menu is closed.
        return QTest::qWaitFor(
            [&] { return (QApplication::activePopupWidget() == m_main->menuBarExtra()->menu()) == shown; },
            10000);
    }

    // Whether another X client could take the chord now, which it cannot while we hold it.
    static bool takeableByAnotherProgram(const Platform::HotKeyBinding& binding) {
        // The grab belongs to this local object and ends with it on return, so a probe leaves the
        // chord free. The first test depends on that: it probes Ctrl+Alt+K and then records it.
        const auto other = Platform::XcbHotKeyGrabber::open();
        return other && other->grab(binding);
    }

    // Declared first, so it is destroyed last and outlives everything built on it.
    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::Testing::XTestKeyboard m_keyboard;
    std::unique_ptr<Main> m_main;
    std::unique_ptr<SettingsPageModel> m_model;
    std::unique_ptr<QmlHarness> m_harness;
};

} // namespace

TEST_F(MenuHotKeyRecordingTest, ARecordedChordOpensTheMenuAndClearingItLetsGo) {
    // Shows that nobody holds the chord beforehand; otherwise the refusal expected after recording
    // would prove nothing.
    ASSERT_TRUE(takeableByAnotherProgram(ctrlAltK));
    record(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Platform::HotKeyRegistry::shared()->binding(AppState::showWorkflowMenuHotKey), ctrlAltK);
    EXPECT_EQ(item("hotKeyField")->property("text").toString(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_FALSE(takeableByAnotherProgram(ctrlAltK)) << "grabbed at once";

    // These presses go through the X server and so can meet the grab. QTest::keyClick, used for
    // recording, hands its events straight to the window and would bypass it.
    ASSERT_TRUE(m_keyboard.type({XK_Control_L, XK_Alt_L, XK_k}));
    ASSERT_TRUE(menuShown(true));
    EXPECT_TRUE(AppState::shared().isWorkflowMenuPresented());
    m_main->menuBarExtra()->menu()->close();
    ASSERT_TRUE(menuShown(false));

    m_harness->click(item("hotKeyClear"));
    EXPECT_FALSE(Platform::HotKeyRegistry::shared()->binding(AppState::showWorkflowMenuHotKey).has_value());
    EXPECT_TRUE(takeableByAnotherProgram(ctrlAltK)) << "clearing lets go of the grab";
}

TEST_F(MenuHotKeyRecordingTest, RefusesABareKeyAndAChordAnotherProgramHolds) {
    record(Qt::Key_K, Qt::NoModifier);
    EXPECT_TRUE(item("hotKeyRefusal")->isVisible());
    EXPECT_EQ(item("hotKeyRefusal")->property("text").toString(),
              QStringLiteral("“K” cannot be a shortcut on its own: hold Ctrl, Alt or Super with it."));
    EXPECT_FALSE(Platform::HotKeyRegistry::shared()->binding(AppState::showWorkflowMenuHotKey).has_value());
    QTest::keyClick(&m_harness->window(), Qt::Key_Escape);

    const Platform::HotKeyBinding ctrlAltJ{Qt::Key_J, Qt::ControlModifier | Qt::AltModifier};
    // Kept in a variable until the test ends, so the grab is in force while the page tries the
    // same chord. X gives a key combination to one client at a time.
    const auto holder = Platform::XcbHotKeyGrabber::open();
    ASSERT_TRUE(holder && holder->grab(ctrlAltJ));
    record(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(item("hotKeyRefusal")->property("text").toString(),
              QStringLiteral("Another program already uses Ctrl+Alt+J. Choose another shortcut."));
    EXPECT_FALSE(Platform::HotKeyRegistry::shared()->binding(AppState::showWorkflowMenuHotKey).has_value());
}
