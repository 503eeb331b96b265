/*
 * Checks that the shared application state starts from its defaults, signals real changes alone,
 * and opens the menu when its hot key is released. The tests count signals with spies and drive
 * the keyboard through a fake grabber. AppState hooks itself to the hot key registry when it is
 * first requested, so a test has to install its environment and registry before it calls
 * appState().
 */
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Platform/HotKeys/FakeHotKeyGrabber.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

namespace {

class AppStateTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, even when an ASSERT ended it early, so one case's
    // state does not leak into the next.
    void TearDown() override { resetSharedInstancesForTesting(); }

    // Asks for the instance at each use; the first call in a test is what constructs it.
    AppState& appState() { return AppState::shared(); }
};

// The identifier follows from the number, so workflow(1, title) has "WF-1" and two calls with the
// same arguments give equal values.
TaggedWorkflow workflow(qint64 id, const QString& title) {
    return TaggedWorkflow{id, QStringLiteral("WF-%1").arg(id), title, QString(), std::nullopt};
}

} // namespace

TEST_F(AppStateTest, StartsFromTheInitialValuesAndTellsOnlyOfDifferentValues) {
    TestSupport::ShortcutsTestEnvironment env;
    EXPECT_EQ(appState().selectedTab(), RootViewTab::home);
    EXPECT_EQ(appState().selectedSheet(), RootViewSheet::none);
    EXPECT_EQ(appState().shortcutsCallCount(), 0);
    EXPECT_FALSE(appState().isWorkflowMenuPresented());
    EXPECT_FALSE(appState().isFolderWatcherRunning());
    EXPECT_FALSE(appState().allPermissionsGranted());
    EXPECT_TRUE(appState().workflowsWithTaggerActions().isEmpty());

    QSignalSpy tab(&appState(), &AppState::selectedTabChanged);
    QSignalSpy sheet(&appState(), &AppState::selectedSheetChanged);
    QSignalSpy calls(&appState(), &AppState::shortcutsCallCountChanged);
    QSignalSpy menu(&appState(), &AppState::isWorkflowMenuPresentedChanged);
    QSignalSpy tagged(&appState(), &AppState::workflowsWithTaggerActionsChanged);
    // These are the values the state already holds, so the setters must stay silent.
    appState().setSelectedTab(RootViewTab::home);
    appState().setSelectedSheet(RootViewSheet::none);
    appState().setShortcutsCallCount(0);
    appState().setIsWorkflowMenuPresented(false);
    appState().setWorkflowsWithTaggerActions({});
    // Counts cannot be negative, so a sum of zero means that none of the five signals fired.
    EXPECT_EQ(tab.count() + sheet.count() + calls.count() + menu.count() + tagged.count(), 0);

    appState().setSelectedTab(RootViewTab::settings);
    appState().setShortcutsCallCount(1);
    appState().setIsWorkflowMenuPresented(true);
    // The repeated value is the point: two calls, one signal.
    appState().setIsWorkflowMenuPresented(true);
    appState().setWorkflowsWithTaggerActions({workflow(1, QStringLiteral("Old Tagger"))});
    appState().setWorkflowsWithTaggerActions({workflow(1, QStringLiteral("Old Tagger"))});
    EXPECT_EQ(tab.count(), 1);
    EXPECT_EQ(calls.count(), 1);
    EXPECT_EQ(menu.count(), 1);
    EXPECT_EQ(tagged.count(), 1) << "an equal list, element by element, tells nobody";
    EXPECT_EQ(appState().selectedTab(), RootViewTab::settings);
}

TEST_F(AppStateTest, ReleasingTheMenuHotKeyPresentsTheMenuOnceAndTellsNobodyWhileItIsShown) {
    TestSupport::ShortcutsTestEnvironment env;
    auto grabber = std::make_unique<Platform::FakeHotKeyGrabber>();
    // Taken before the grabber is moved into the registry, which owns it from then on; the test
    // keeps the registry alive as long as it uses this reference.
    Platform::FakeHotKeyGrabber& keyboard = *grabber;
    const auto registry =
        std::make_shared<Platform::HotKeyRegistry>(Platform::UserDefaults::standard(), std::move(grabber));
    // Has to precede the first appState() call, or the handler would be registered with a
    // different registry and the key presses below would go unheard.
    Platform::HotKeyRegistry::setSharedForTesting(registry);
    const Platform::HotKeyBinding binding{Qt::Key_M, Qt::ControlModifier | Qt::AltModifier};
    ASSERT_TRUE(registry->setBinding(AppState::showWorkflowMenuHotKey, binding));

    // This appState() call also constructs the state and so registers the release handler.
    QSignalSpy presented(&appState(), &AppState::isWorkflowMenuPresentedChanged);
    keyboard.press(binding);
    EXPECT_FALSE(appState().isWorkflowMenuPresented()) << "the menu opens on release, not on press";
    keyboard.release(binding);
    EXPECT_TRUE(appState().isWorkflowMenuPresented());

    // The second release sets true over true, so the menu stays presented and the count stays at
    // 1.
    keyboard.press(binding);
    keyboard.release(binding);
    EXPECT_TRUE(appState().isWorkflowMenuPresented());
    EXPECT_EQ(presented.count(), 1);
}
