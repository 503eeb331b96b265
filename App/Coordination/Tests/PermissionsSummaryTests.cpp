/*
 * These tests make the summary in a fresh test environment with fake Apple Events, let the clock
 * run until idle and read the result from the application state. Folder, bookmark, settings and
 * fake answers are put in place before the summary is made, because its first computation happens
 * once the clock runs. Captured log messages and recorded consent queries show how far a
 * computation went. Shared instances are reset after each test and after each pass of a loop, so
 * that no pass meets the objects of the one before.
 */
#include <QDir>

#include <gtest/gtest.h>

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"

namespace {

// Has to match the key the summary reads through WorkflowRunners, or the tests would write a
// setting that nobody looks at.
const QString runnerKey = QStringLiteral("useAppleScriptWorkflowRunner");
// Compared as a whole message, so it has to equal the logged text word for word.
const QString recomputing = QStringLiteral("Workflow runner setting changed, recomputing permissions");

// The summary as the shell makes it at launch, read where the application reads it: the application state.
class PermissionsSummaryTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::AppleEvents::setShared(m_appleEvents); }
    void TearDown() override {
        // The shared instances go first, while the fake Apple Events are still in place for their
        // teardown.
        resetSharedInstancesForTesting();
        Platform::AppleEvents::setShared(nullptr);
    }

    AppState& appState() { return AppState::shared(); }

    // Exists before SetUp() hands it over. The table test puts a new one here for each row, so
    // that the recorded consent queries start out empty.
    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST_F(PermissionsSummaryTest,
       PermissionsStopAtTheFirstMissingOneAndCountConsentOnlyForTheAppleScriptRunner) {
    // The first row fails on the folder although the consent is there, and the consent must not be
    // queried. The second lacks the consent yet expects true, because the command-line runner does
    // not need it. The last two differ only in the consent, which then decides the result.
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

        // Making the summary computes nothing yet; the first value of the runner setting is
        // handled while the clock runs below.
        permissionsSummaryForTesting();
        ShortcutsFolderAccess::shared();
        env.clock().runUntilIdle();
        EXPECT_EQ(appState().allPermissionsGranted(), row.expected) << row.name;
        // A recorded query proves that the consent was reached, which the result alone cannot: the
        // first and third rows are both false, but only the third asks.
        EXPECT_EQ(!m_appleEvents->consentQueries().isEmpty(), row.consentConsulted) << row.name;
        // Done inside the loop while this row's environment still exists; the next row would
        // otherwise reuse instances that were made for this one.
        resetSharedInstancesForTesting();
    }
}

TEST_F(PermissionsSummaryTest, AccessibilityCountsLastAndADeniedPermissionMakesTheSummaryFalse) {
    for (const bool folderGranted : {false, true}) {
        TestSupport::ShortcutsTestEnvironment env;
        // Denied in both passes, so the summary is false either way and only the log tells which
        // permission stopped it.
        env.accessibility().setTrusted(false);
        ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
        if (folderGranted) {
            env.storeFolderBookmark();
        }
        permissionsSummaryForTesting();
        ShortcutsFolderAccess::shared();
        env.clock().runUntilIdle();
        EXPECT_FALSE(appState().allPermissionsGranted());
        // Without folder access the editor companion is not even asked, so not created.
        EXPECT_EQ(m_log.contains(QStringLiteral("Accessibility permissions not granted")), folderGranted);
        resetSharedInstancesForTesting();
        // Keeps the messages of one pass out of the check of the next.
        m_log.clear();
    }
}

TEST_F(PermissionsSummaryTest, TheEditorCompanionsPermissionRecomputesTheSummaryWhenItChanges) {
    TestSupport::ShortcutsTestEnvironment env;
    env.accessibility().setTrusted(false);
    ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
    env.storeFolderBookmark();
    permissionsSummaryForTesting();
    ShortcutsFolderAccess::shared();
    env.clock().runUntilIdle();
    ASSERT_FALSE(appState().allPermissionsGranted());

    env.accessibility().setTrusted(true);
    // Makes the companion look at the permission again. The summary follows only when the clock
    // runs, since the observation answers in a later turn.
    ShortcutsInspectorState::shared().checkAccessibilityPermissions();
    env.clock().runUntilIdle();
    EXPECT_TRUE(appState().allPermissionsGranted());
}

TEST_F(PermissionsSummaryTest, TheRunnerSettingRecomputesAtStartUpAndAfterEachChange) {
    TestSupport::ShortcutsTestEnvironment env;
    ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
    env.storeFolderBookmark();
    // The consent is missing throughout, so the runner setting alone moves the result: true, then
    // false, then true again.
    m_appleEvents->setFixedConsentResult(Platform::AppleEvents::errAEEventNotPermitted);
    permissionsSummaryForTesting();
    ShortcutsFolderAccess::shared();
    EXPECT_TRUE(m_log.messages("PermissionsSummary").isEmpty())
        << "the observation starts in a following turn";
    env.clock().runUntilIdle();
    // One message without any change of the setting: it comes from the value the observation
    // yields for itself at its start.
    EXPECT_EQ(m_log.messages("PermissionsSummary"), QStringList{recomputing});
    EXPECT_TRUE(appState().allPermissionsGranted());

    Platform::UserDefaults::standard()->set(true, runnerKey);
    env.clock().runUntilIdle();
    EXPECT_EQ(m_log.messages("PermissionsSummary"), QStringList(2, recomputing));
    EXPECT_FALSE(appState().allPermissionsGranted()) << "the AppleScript runner lacks its consent";

    Platform::UserDefaults::standard()->set(false, runnerKey);
    env.clock().runUntilIdle();
    EXPECT_EQ(m_log.messages("PermissionsSummary").size(), 3);
    EXPECT_TRUE(appState().allPermissionsGranted());
}

TEST_F(PermissionsSummaryTest, AChangedConsentRecomputesTheSummary) {
    TestSupport::ShortcutsTestEnvironment env;
    ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
    env.storeFolderBookmark();
    Platform::UserDefaults::standard()->set(true, runnerKey);
    // A consent that would still have to be asked for counts as not granted, just like a refused
    // one.
    m_appleEvents->setFixedConsentResult(Platform::AppleEvents::errAEEventWouldRequireUserConsent);
    permissionsSummaryForTesting();
    ShortcutsFolderAccess::shared();
    env.clock().runUntilIdle();
    ASSERT_FALSE(appState().allPermissionsGranted());

    m_appleEvents->setFixedConsentResult(Platform::AppleEvents::noErr);
    // The test does not call update() itself, so the summary can turn true only through a report
    // that the summary follows.
    AutomationPermissions::shared().requestPermission();
    env.clock().runUntilIdle();
    EXPECT_TRUE(AutomationPermissions::shared().isGranted());
    EXPECT_TRUE(appState().allPermissionsGranted());
}
