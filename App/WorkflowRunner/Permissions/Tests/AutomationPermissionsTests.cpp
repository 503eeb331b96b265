/*
 * Checks AutomationPermissions against a scripted FakeAppleEvents, and once against
 * LinuxAppleEvents with a tool that does not exist. Determinations are queued, so the tests act,
 * then drive the test clock, and only then look at the status, the signals, the recorded queries
 * and the log. Checks placed before the clock runs show what happens at once and what waits for a
 * later turn. Shared instances and user defaults are reset after each test.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/AppleEvents/LinuxAppleEvents.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/TemporaryHome.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"

using Platform::AppleEvents;
using Platform::FakeAppleEvents;

namespace {

const QString shortcutsEvents = QStringLiteral("com.apple.shortcuts.events");

class AutomationPermissionsTest : public ::testing::Test {
protected:
    // Every grant has the shared application state recompute its summary, which reads the settings.
    void TearDown() override {
        resetSharedInstancesForTesting();
        Platform::UserDefaults::resetStandardForTesting();
    }

    // Takes only the lines of this one component, so the exact comparisons below are not upset by
    // what others log.
    QStringList log() const { return m_log.messages("AutomationPermissions"); }

    // Queued work and waiting times move only when a test calls runUntilIdle() or advance().
    Concurrency::TestClockScope m_clock;
    Platform::UnifiedLog::LogCapture m_log;
    // Shared with the object under test, so a test can change the answers between determinations
    // and can still read the recorded queries after that object is gone.
    std::shared_ptr<FakeAppleEvents> m_appleEvents = std::make_shared<FakeAppleEvents>();
};

} // namespace

TEST_F(AutomationPermissionsTest, StartsNotPromptedAndFindsOutWithoutAskingRightAfterCreation) {
    AutomationPermissions permissions(m_appleEvents);
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::notPrompted);
    EXPECT_FALSE(permissions.isGranted());
    EXPECT_EQ(permissions.bundleID(), shortcutsEvents);
    // Nothing has driven the clock yet, so the values above are the initial ones and not the
    // result of a query.
    EXPECT_TRUE(m_appleEvents->consentQueries().isEmpty()) << "the determination runs in a following turn";

    m_clock->runUntilIdle();
    ASSERT_EQ(m_appleEvents->consentQueries().size(), 1);
    EXPECT_EQ(m_appleEvents->consentQueries().first().targetBundleID, shortcutsEvents);
    EXPECT_FALSE(m_appleEvents->consentQueries().first().askUser);
    EXPECT_TRUE(m_appleEvents->openedTargets().isEmpty()) << "an absent target is not opened";
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::closed);
    EXPECT_EQ(log(), QStringList{QStringLiteral("Application com.apple.shortcuts.events is not open")});
}

// The results are written as plain numbers, so the table also checks the values of the named
// constants used in the mapping. The last two rows, -50 and 1, have no case of their own and must
// fall through to denied.
TEST_F(AutomationPermissionsTest, EachConsentResultGivesItsStatusAndLogLine) {
    const struct {
        int result;
        AutomationPermissionStatus status;
        const char* line;
    } cases[] = {
        {-1744, AutomationPermissionStatus::notPrompted,
         "User consent for automating com.apple.shortcuts.events not prompted for yet"},
        {0, AutomationPermissionStatus::granted, "Permissions granted for com.apple.shortcuts.events"},
        {-600, AutomationPermissionStatus::closed, "Application com.apple.shortcuts.events is not open"},
        {-1743, AutomationPermissionStatus::denied,
         "Permission for automating com.apple.shortcuts.events was denied by user"},
        {-50, AutomationPermissionStatus::denied,
         "Permission for automating com.apple.shortcuts.events was denied by user"},
        {1, AutomationPermissionStatus::denied,
         "Permission for automating com.apple.shortcuts.events was denied by user"},
    };
    for (const auto& entry : cases) {
        // Each pass needs an empty log and a new object: the comparison below expects exactly one
        // line, and the status must start from notPrompted again.
        m_log.clear();
        m_appleEvents->setFixedConsentResult(entry.result);
        AutomationPermissions permissions(m_appleEvents);
        m_clock->runUntilIdle();
        EXPECT_EQ(permissions.status(), entry.status) << entry.result;
        EXPECT_EQ(permissions.isGranted(), entry.status == AutomationPermissionStatus::granted)
            << entry.result;
        EXPECT_EQ(log(), QStringList{QString::fromUtf8(entry.line)}) << entry.result;
    }
}

// Follows one object through five determinations: notPrompted, granted, granted, closed, denied.
// The status changes three times, while the grant changes only twice, from false to true and back.
TEST_F(AutomationPermissionsTest, ObserversHearOnlyOfRealChanges) {
    m_appleEvents->setFixedConsentResult(AppleEvents::errAEEventWouldRequireUserConsent);
    AutomationPermissions permissions(m_appleEvents);
    // The constructor has only queued its determination, so spies attached now still catch
    // whatever the first one changes.
    QSignalSpy statusChanges(&permissions, &AutomationPermissions::statusChanged);
    QSignalSpy grantChanges(&permissions, &AutomationPermissions::isGrantedChanged);

    m_clock->runUntilIdle();
    EXPECT_EQ(statusChanges.count(), 0) << "notPrompted again";

    m_appleEvents->setFixedConsentResult(AppleEvents::noErr);
    permissions.requestPermission();
    m_clock->runUntilIdle();
    // The second request gets the same answer as the first, so both counts below must stay at 1.
    permissions.requestPermission();
    m_clock->runUntilIdle();
    EXPECT_EQ(statusChanges.count(), 1);
    EXPECT_EQ(grantChanges.count(), 1);

    m_appleEvents->setFixedConsentResult(AppleEvents::procNotFound);
    permissions.requestPermission();
    m_clock->runUntilIdle();
    m_appleEvents->setFixedConsentResult(AppleEvents::errAEEventNotPermitted);
    permissions.requestPermission();
    m_clock->runUntilIdle();
    EXPECT_EQ(statusChanges.count(), 3);
    EXPECT_EQ(grantChanges.count(), 2) << "granted to not granted once; closed to denied changes no grant";
    EXPECT_FALSE(permissions.isGranted());
}

// Covers the wait in determineStatus(): the consent query may come only after the target has
// finished opening, which takes half a second of test time here.
TEST_F(AutomationPermissionsTest, AnInstalledTargetIsOpenedAndAskedOnceItHasOpened) {
    m_appleEvents->setTargetInstalled(true);
    m_appleEvents->setOpeningSeconds(0.5);
    // The constructor's determination does not ask the user, so the grant expected at the end can
    // only come from this remembered answer.
    m_appleEvents->setRememberedAnswer(true);
    AutomationPermissions permissions(m_appleEvents);

    // Runs the work that is ready without moving the time on, which leaves the determination
    // waiting for the target.
    m_clock->runUntilIdle();
    EXPECT_EQ(m_appleEvents->openedTargets(), QStringList{shortcutsEvents});
    EXPECT_TRUE(m_appleEvents->consentQueries().isEmpty()) << "waiting for the target to open";

    m_clock->advance(0.5);
    EXPECT_EQ(m_appleEvents->consentQueries().size(), 1);
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::granted);
    EXPECT_TRUE(permissions.isGranted());
}

// Walks through the life of an answer: not asked, refused, still refused without a new question,
// forgotten by a reset, then asked again and granted. The number of questions shown goes from 0 to
// 1, stays there over the second request and the reset, and ends at 2.
TEST_F(AutomationPermissionsTest, TheUserIsAskedOnceAndAgainOnlyAfterAReset) {
    m_appleEvents->setTargetRunning(true);
    m_appleEvents->setAnswerWhenAsked(false);
    AutomationPermissions permissions(m_appleEvents);
    m_clock->runUntilIdle();
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::notPrompted);

    permissions.requestPermission();
    m_clock->runUntilIdle();
    EXPECT_TRUE(m_appleEvents->consentQueries().last().askUser);
    EXPECT_EQ(m_appleEvents->questionsShown(), 1);
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::denied);

    // This request may prompt as well, but with an answer on record no second question appears.
    permissions.requestPermission();
    m_clock->runUntilIdle();
    EXPECT_EQ(m_appleEvents->questionsShown(), 1) << "a refusal is remembered";
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::denied);

    permissions.reset();
    // Can be checked before the clock runs, because reset() makes the consent call directly and
    // queues only the new determination.
    EXPECT_EQ(m_appleEvents->consentResets(), QStringList{AppDetails::bundleIdentifier()});
    m_clock->runUntilIdle();
    // The determination after a reset must not prompt; otherwise forgetting the answer would at
    // once ask the user for a new one.
    EXPECT_FALSE(m_appleEvents->consentQueries().last().askUser);
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::notPrompted);

    m_appleEvents->setAnswerWhenAsked(true);
    permissions.requestPermission();
    m_clock->runUntilIdle();
    EXPECT_EQ(m_appleEvents->questionsShown(), 2);
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::granted);
    EXPECT_TRUE(permissions.isGranted());
}

// The path lies under the test's home folder and names a tool that is not there, so the reset
// fails at its start. The failure must be logged without stopping the determination that follows.
TEST_F(AutomationPermissionsTest, AResetThatCannotStartIsLoggedAndTheStatusIsFoundOutAnyway) {
    const QString missingTool = TestSupport::currentHome().path() + QStringLiteral("/no-such/tccutil");
    AutomationPermissions permissions(std::make_shared<Platform::LinuxAppleEvents>(missingTool));
    m_clock->runUntilIdle();
    // Drops the line of the constructor's determination, so that the log holds only what reset()
    // causes.
    m_log.clear();

    permissions.reset();
    // Taken before the clock runs: the error is logged within reset() itself, while the
    // determination has not yet logged its line.
    const QStringList afterReset = log();
    ASSERT_EQ(afterReset.size(), 1);
    EXPECT_TRUE(afterReset.first().startsWith(QStringLiteral("Unable to start ") + missingTool))
        << afterReset.first().toStdString();

    m_clock->runUntilIdle();
    // Skips the error line already checked and leaves just the line of the new determination.
    EXPECT_EQ(log().mid(1),
              QStringList{QStringLiteral("Application com.apple.shortcuts.events is not open")});
    EXPECT_EQ(permissions.status(), AutomationPermissionStatus::closed);
}

// Destroys the owner while its determination waits for the target to open. Resuming it would use
// members that no longer exist, so once the second has passed there must still be no consent
// query.
TEST_F(AutomationPermissionsTest, ADeterminationStillUnderWayEndsWithItsOwner) {
    m_appleEvents->setTargetInstalled(true);
    m_appleEvents->setOpeningSeconds(1);
    auto permissions = std::make_unique<AutomationPermissions>(m_appleEvents);
    m_clock->runUntilIdle();
    permissions = nullptr;
    m_clock->advance(1);
    EXPECT_TRUE(m_appleEvents->consentQueries().isEmpty());
}

// The fake has to be installed before the first call to shared(), which builds the instance over
// whatever AppleEvents::shared() gives at that moment.
TEST_F(AutomationPermissionsTest, TheSharedInstanceUsesTheSharedAppleEventsAndLastsUntilReset) {
    AppleEvents::setShared(m_appleEvents);
    AutomationPermissions& first = AutomationPermissions::shared();
    EXPECT_EQ(&first, &AutomationPermissions::shared());
    m_clock->runUntilIdle();
    // Two calls to shared() led to one query, so only one instance was built.
    EXPECT_EQ(m_appleEvents->consentQueries().size(), 1);

    AutomationPermissions::resetSharedForTesting();
    AutomationPermissions::shared();
    m_clock->runUntilIdle();
    EXPECT_EQ(m_appleEvents->consentQueries().size(), 2) << "a fresh instance determines again";
    // The shared instance outlives a test body, so it is dropped here before the fake it was built
    // over is taken out of AppleEvents.
    AutomationPermissions::resetSharedForTesting();
    AppleEvents::setShared(nullptr);
}
