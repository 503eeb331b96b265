#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/HotKeys/FakeHotKeyGrabber.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"

namespace {

const QString runnerKey = QStringLiteral("useAppleScriptWorkflowRunner");
const QString recomputing = QStringLiteral("Workflow runner setting changed, recomputing permissions");

class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::AppleEvents::setShared(m_appleEvents); }
    void TearDown() override {
        resetSharedInstancesForTesting();
        Platform::AppleEvents::setShared(nullptr);
    }

    AppState& appState() { return AppState::shared(); }

    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    Platform::UnifiedLog::LogCapture m_log;
};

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
    appState().setSelectedTab(RootViewTab::home);
    appState().setSelectedSheet(RootViewSheet::none);
    appState().setShortcutsCallCount(0);
    appState().setIsWorkflowMenuPresented(false);
    appState().setWorkflowsWithTaggerActions({});
    EXPECT_EQ(tab.count() + sheet.count() + calls.count() + menu.count() + tagged.count(), 0);

    appState().setSelectedTab(RootViewTab::settings);
    appState().setShortcutsCallCount(1);
    appState().setIsWorkflowMenuPresented(true);
    appState().setIsWorkflowMenuPresented(true);
    appState().setWorkflowsWithTaggerActions({workflow(1, QStringLiteral("Old Tagger"))});
    appState().setWorkflowsWithTaggerActions({workflow(1, QStringLiteral("Old Tagger"))});
    EXPECT_EQ(tab.count(), 1);
    EXPECT_EQ(calls.count(), 1);
    EXPECT_EQ(menu.count(), 1);
    EXPECT_EQ(tagged.count(), 1) << "an equal list, element by element, tells nobody";
    EXPECT_EQ(appState().selectedTab(), RootViewTab::settings);
}

TEST_F(AppStateTest, EveryAssignmentOfAStoppedWatcherEmptiesTheTaggedWorkflows) {
    TestSupport::ShortcutsTestEnvironment env;
    QSignalSpy running(&appState(), &AppState::isFolderWatcherRunningChanged);
    WorkflowStateManager& state = WorkflowStateManager::shared();
    state.setTaggedWorkflows({workflow(1, QStringLiteral("Resize Image"))});

    appState().setIsFolderWatcherRunning(true);
    EXPECT_EQ(state.taggedWorkflows().size(), 1) << "a running watcher empties nothing";
    appState().setIsFolderWatcherRunning(false);
    EXPECT_TRUE(state.taggedWorkflows().isEmpty());
    EXPECT_TRUE(state.taggedWorkflowsByBundleID().isEmpty());

    state.setTaggedWorkflows({workflow(2, QStringLiteral("Word Count"))});
    appState().setWorkflowsWithTaggerActions({workflow(3, QStringLiteral("Old Tagger"))});
    appState().setIsFolderWatcherRunning(false);
    EXPECT_EQ(running.count(), 2) << "the unchanged false tells nobody";
    EXPECT_TRUE(state.taggedWorkflows().isEmpty()) << "yet it empties the list again";
    EXPECT_EQ(appState().workflowsWithTaggerActions().size(), 1);
}

TEST_F(AppStateTest, PermissionsStopAtTheFirstMissingOneAndCountConsentOnlyForTheAppleScriptRunner) {
    const struct {
        const char* name;
        bool folderGranted;
        bool appleScriptRunner;
        bool consentGranted;
        bool expected;
        bool consentConsulted;
    } cases[] = {
        {"no folder access", false, true, true, false, false},
        {"command-line runner, consent missing", true, false, false, true, false},
        {"AppleScript runner, consent missing", true, true, false, false, true},
        {"AppleScript runner, consent granted", true, true, true, true, true},
    };
    for (const auto& row : cases) {
        TestSupport::ShortcutsTestEnvironment env;
        ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
        if (row.folderGranted) {
            env.storeFolderBookmark();
        }
        Platform::UserDefaults::standard()->set(row.appleScriptRunner, runnerKey);
        m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
        m_appleEvents->setFixedConsentResult(row.consentGranted
                                                 ? Platform::AppleEvents::noErr
                                                 : Platform::AppleEvents::errAEEventNotPermitted);
        Platform::AppleEvents::setShared(m_appleEvents);

        appState();
        ShortcutsFolderAccess::shared();
        env.clock().runUntilIdle();
        EXPECT_EQ(appState().allPermissionsGranted(), row.expected) << row.name;
        EXPECT_EQ(!m_appleEvents->consentQueries().isEmpty(), row.consentConsulted) << row.name;
        resetSharedInstancesForTesting();
    }
}

TEST_F(AppStateTest, AccessibilityCountsLastAndADeniedPermissionMakesTheSummaryFalse) {
    for (const bool folderGranted : {false, true}) {
        TestSupport::ShortcutsTestEnvironment env;
        env.accessibility().setTrusted(false);
        ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
        if (folderGranted) {
            env.storeFolderBookmark();
        }
        appState();
        ShortcutsFolderAccess::shared();
        env.clock().runUntilIdle();
        EXPECT_FALSE(appState().allPermissionsGranted());
        // Without folder access the editor companion is not even asked, so not created.
        EXPECT_EQ(m_log.contains(QStringLiteral("Accessibility permissions not granted")), folderGranted);
        resetSharedInstancesForTesting();
        m_log.clear();
    }
}

TEST_F(AppStateTest, TheEditorCompanionsPermissionRecomputesTheSummaryWhenItChanges) {
    TestSupport::ShortcutsTestEnvironment env;
    env.accessibility().setTrusted(false);
    ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
    env.storeFolderBookmark();
    appState();
    ShortcutsFolderAccess::shared();
    env.clock().runUntilIdle();
    ASSERT_FALSE(appState().allPermissionsGranted());

    env.accessibility().setTrusted(true);
    ShortcutsInspectorState::shared().checkAccessibilityPermissions();
    env.clock().runUntilIdle();
    EXPECT_TRUE(appState().allPermissionsGranted());
}

TEST_F(AppStateTest, TheRunnerSettingRecomputesAtStartUpAndAfterEachChange) {
    TestSupport::ShortcutsTestEnvironment env;
    ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
    env.storeFolderBookmark();
    m_appleEvents->setFixedConsentResult(Platform::AppleEvents::errAEEventNotPermitted);
    appState();
    ShortcutsFolderAccess::shared();
    EXPECT_TRUE(m_log.messages("AppState").isEmpty()) << "the observation starts in a following turn";
    env.clock().runUntilIdle();
    EXPECT_EQ(m_log.messages("AppState"), QStringList{recomputing});
    EXPECT_TRUE(appState().allPermissionsGranted());

    Platform::UserDefaults::standard()->set(true, runnerKey);
    env.clock().runUntilIdle();
    EXPECT_EQ(m_log.messages("AppState"), QStringList(2, recomputing));
    EXPECT_FALSE(appState().allPermissionsGranted()) << "the AppleScript runner lacks its consent";

    Platform::UserDefaults::standard()->set(false, runnerKey);
    env.clock().runUntilIdle();
    EXPECT_EQ(m_log.messages("AppState").size(), 3);
    EXPECT_TRUE(appState().allPermissionsGranted());
}

TEST_F(AppStateTest, AChangedConsentRecomputesTheSummary) {
    TestSupport::ShortcutsTestEnvironment env;
    ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
    env.storeFolderBookmark();
    Platform::UserDefaults::standard()->set(true, runnerKey);
    m_appleEvents->setFixedConsentResult(Platform::AppleEvents::errAEEventWouldRequireUserConsent);
    appState();
    ShortcutsFolderAccess::shared();
    env.clock().runUntilIdle();
    ASSERT_FALSE(appState().allPermissionsGranted());

    m_appleEvents->setFixedConsentResult(Platform::AppleEvents::noErr);
    AutomationPermissions::shared().requestPermission();
    env.clock().runUntilIdle();
    EXPECT_TRUE(AutomationPermissions::shared().isGranted());
    EXPECT_TRUE(appState().allPermissionsGranted());
}

TEST_F(AppStateTest, ReleasingTheMenuHotKeyPresentsTheMenuOnceAndTellsNobodyWhileItIsShown) {
    TestSupport::ShortcutsTestEnvironment env;
    auto grabber = std::make_unique<Platform::FakeHotKeyGrabber>();
    Platform::FakeHotKeyGrabber& keyboard = *grabber;
    const auto registry =
        std::make_shared<Platform::HotKeyRegistry>(Platform::UserDefaults::standard(), std::move(grabber));
    Platform::HotKeyRegistry::setSharedForTesting(registry);
    const Platform::HotKeyBinding binding{Qt::Key_M, Qt::ControlModifier | Qt::AltModifier};
    ASSERT_TRUE(registry->setBinding(AppState::showWorkflowMenuHotKey, binding));

    QSignalSpy presented(&appState(), &AppState::isWorkflowMenuPresentedChanged);
    keyboard.press(binding);
    EXPECT_FALSE(appState().isWorkflowMenuPresented()) << "the menu opens on release, not on press";
    keyboard.release(binding);
    EXPECT_TRUE(appState().isWorkflowMenuPresented());

    keyboard.press(binding);
    keyboard.release(binding);
    EXPECT_TRUE(appState().isWorkflowMenuPresented());
    EXPECT_EQ(presented.count(), 1);
}
