/*
 * Drives the shared folder watcher through grants, revocations, folder changes and failures, and
 * checks its log lines, its reports and the folder accesses left open. Time moves only as the
 * tests advance the environment's clock, so the turn in which a grant is published and the 3 s
 * quiet period can be hit exactly. Tests that count monitors or make them fail put
 * FakeFileEventMonitors in place before the watcher is created; the others change real files in
 * the test folder. Tearing down drops the shared instances, so the next test builds new ones.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "Platform/Bookmarks/SecurityScopedAccess.h"
#include "Platform/FileEvents/Testing/FakeFileEventMonitor.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "State/AppState.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

using Platform::FakeFileEventMonitors;

namespace {

// These texts must equal the watcher's log messages exactly, because the tests compare whole lists
// of lines.
const QString revoked = QStringLiteral("Shortcuts folder access revoked");
const QString granted = QStringLiteral("Shortcuts folder access granted");
const QString starting = QStringLiteral("Starting watcher");
const QString stopping = QStringLiteral("Stopping watcher");
const QString alreadyActive = QStringLiteral("Watcher is already active");
const QString monitorFailed = QStringLiteral("Couldn't start monitor");

class FolderWatcherTest : public ::testing::Test {
protected:
    // The folder has to exist first: the watcher's access is proven by listing it, which fails for
    // a missing folder.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_env.shortcutsFolder())); }
    void TearDown() override { resetSharedInstancesForTesting(); }

    // The watcher with the library coordinator the application makes beside it, which carries its reports
    // into the application state.
    ShortcutsFolderWatcher& watcher() {
        // Asked for before the watcher, so the coordinator is there for the watcher's first
        // report; without it AppState would not follow isRunning.
        libraryCoordinatorForTesting();
        return ShortcutsFolderWatcher::shared();
    }
    ShortcutsFolderAccess& access() { return ShortcutsFolderAccess::shared(); }

    // A watcher created at launch with the grant of an earlier run, once the grant is published.
    void launchWithGrant() {
        // Stored before the first watcher() call, because the folder access reads the setting only
        // while it is being constructed.
        m_env.storeFolderBookmark();
        watcher();
        m_env.clock().runUntilIdle();
        ASSERT_TRUE(access().isGranted());
    }

    // Clearing the text schedules the status "none" for a later turn, so the clock must run before
    // the watcher can see the revocation.
    void revoke() {
        access().setBookmarkBase64(std::nullopt);
        access().setBookmarkURL(std::nullopt);
        m_env.clock().runUntilIdle();
    }

    void grantAgain() {
        // revoke() has overwritten the setting with an empty text, so the bookmark is stored anew
        // before it is read back below.
        m_env.storeFolderBookmark();
        access().setBookmarkURL(QUrl::fromLocalFile(m_env.shortcutsFolder()));
        access().setBookmarkBase64(m_env.storedFolderBookmark());
        m_env.clock().runUntilIdle();
    }

    // An empty suffix writes to the database file itself, "-wal" to the write-ahead log SQLite
    // keeps beside it. Append creates a file that is missing, and the QFile closes on return,
    // which flushes the four bytes.
    void writeIntoLibrary(const char* suffix) {
        QFile file(m_env.libraryPath() + QLatin1String(suffix));
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write("page"), 4);
    }

    // The kernel has queued the events when the write returns: one pass of the event loop reads them, and
    // the watcher task takes them in the main-thread turns that follow.
    void deliverFolderEvents() {
        QCoreApplication::processEvents();
        m_env.clock().runUntilIdle();
    }

    // Counts accesses started and not yet stopped. The short accesses that merely prove the folder
    // are balanced at once, so 1 means the watcher task is holding its own and 0 that it has let
    // go.
    int activeFolderAccesses() const {
        return Platform::SecurityScopedAccess::shared().activeCount(m_env.shortcutsFolder());
    }

    QStringList log() const { return m_log.messages("ShortcutsFolderWatcher"); }

    // Declared before the log capture, so it is built first and destroyed last. TearDown runs
    // before either goes, so the shared instances are dropped while the environment still stands.
    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST_F(FolderWatcherTest, AStoredGrantStartsTheWatcherOneTurnAfterLaunch) {
    m_env.storeFolderBookmark();
    watcher();
    // The bookmark is already restored, but its status is published a turn later, so the watcher's
    // first look at the grant still finds none.
    EXPECT_EQ(log(), QStringList{revoked});
    EXPECT_FALSE(watcher().isWatcherRunning());

    m_env.clock().runUntilIdle();
    EXPECT_EQ(log(), (QStringList{revoked, granted, starting}));
    EXPECT_TRUE(AppState::shared().isFolderWatcherRunning());
    EXPECT_TRUE(watcher().lastModifiedAt().isValid());
    EXPECT_EQ(activeFolderAccesses(), 1);
}

TEST_F(FolderWatcherTest, WithoutAGrantNothingStarts) {
    FakeFileEventMonitors monitors;
    watcher();
    m_env.clock().runUntilIdle();
    EXPECT_EQ(log(), QStringList{revoked});
    EXPECT_FALSE(watcher().isWatcherRunning());
    EXPECT_FALSE(AppState::shared().isFolderWatcherRunning());
    EXPECT_FALSE(watcher().lastModifiedAt().isValid());
    // No monitor may even be created, which the log alone would not show.
    EXPECT_EQ(monitors.creationCount(), 0);
}

TEST_F(FolderWatcherTest, ABurstOfWritesIsReportedOnceThreeSecondsAfterTheLastOne) {
    launchWithGrant();
    int reports = 0;
    // Connected after the launch, so the stamp made when watching began is not counted.
    QObject::connect(&watcher(), &ShortcutsFolderWatcher::lastModifiedAtChanged, &watcher(),
                     [&] { ++reports; });

    for (int write = 0; write < 5; ++write) {
        if (write > 0) {
            // Half a second is shorter than the quiet period, so each write starts the wait again.
            // The five writes fall at 0, 0.5, 1, 1.5 and 2 s, and the single report is due at 5 s.
            m_env.clock().advance(0.5);
        }
        writeIntoLibrary(write % 2 == 0 ? "" : "-wal");
        deliverFolderEvents();
    }
    // Stops at 4.999 s after the first write, one millisecond before the report is due; the next
    // step reaches 5 s.
    m_env.clock().advance(2.999);
    EXPECT_EQ(reports, 0);
    const QDateTime before = watcher().lastModifiedAt();
    m_env.clock().advance(0.001);
    EXPECT_EQ(reports, 1);
    EXPECT_GT(watcher().lastModifiedAt(), before);

    // A long silence brings no second report of the same burst.
    m_env.clock().advance(60);
    EXPECT_EQ(reports, 1);

    // The next burst is reported as well.
    writeIntoLibrary("-wal");
    deliverFolderEvents();
    m_env.clock().advance(3);
    EXPECT_EQ(reports, 2);
}

TEST_F(FolderWatcherTest, RevokingAccessStopsTheWatcherAndEndsItsFolderAccess) {
    launchWithGrant();
    m_log.clear();
    int reports = 0;
    QObject::connect(&watcher(), &ShortcutsFolderWatcher::lastModifiedAtChanged, &watcher(),
                     [&] { ++reports; });
    // Leaves a change waiting for its quiet period at the moment access is revoked.
    writeIntoLibrary("-wal");
    deliverFolderEvents();

    revoke();
    EXPECT_EQ(log(), (QStringList{revoked, stopping}));
    EXPECT_FALSE(watcher().isWatcherRunning());
    EXPECT_FALSE(AppState::shared().isFolderWatcherRunning());
    EXPECT_EQ(activeFolderAccesses(), 0);

    // A change that was waiting for its quiet period, and later writes, are not reported.
    writeIntoLibrary("-wal");
    deliverFolderEvents();
    // Ten seconds go well past the 3 s wait, so a report left over from before the revocation
    // would show by now.
    m_env.clock().advance(10);
    EXPECT_EQ(reports, 0);

    m_log.clear();
    grantAgain();
    EXPECT_EQ(log(), (QStringList{granted, starting}));
    EXPECT_TRUE(AppState::shared().isFolderWatcherRunning());
    EXPECT_EQ(activeFolderAccesses(), 1);
}

TEST_F(FolderWatcherTest, AFailingMonitorLeavesTheWatcherStoppedAndRestartable) {
    const struct {
        const char* name;
        FakeFileEventMonitors::Failure failure;
    } cases[] = {
        {"creation fails", FakeFileEventMonitors::Failure::onCreation},
        {"start fails", FakeFileEventMonitors::Failure::onStart},
    };
    for (const auto& row : cases) {
        // Made anew for each row and before the launch, so the failure is set when the watcher
        // asks for its monitor.
        FakeFileEventMonitors monitors;
        monitors.setFailure(row.failure);
        launchWithGrant();

        EXPECT_EQ(log(), (QStringList{revoked, granted, starting, monitorFailed})) << row.name;
        const auto entries = m_log.entries();
        // The failure must be logged once above the information level; the other watcher lines are
        // all information. The category is matched by its ending, since other components log here
        // too.
        EXPECT_EQ(std::count_if(entries.cbegin(), entries.cend(),
                                [](const auto& entry) {
                                    return entry.type != QtInfoMsg &&
                                           entry.category.endsWith(QStringLiteral(".ShortcutsFolderWatcher"));
                                }),
                  1)
            << row.name;
        EXPECT_FALSE(watcher().isWatcherRunning()) << row.name;
        EXPECT_FALSE(AppState::shared().isFolderWatcherRunning()) << row.name;
        // The folder access was started before the monitor failed, so the ended task must have
        // given it back.
        EXPECT_EQ(activeFolderAccesses(), 0) << row.name;

        monitors.setFailure(FakeFileEventMonitors::Failure::none);
        m_log.clear();
        // The grant is still in force after the failure, so it is taken away and given again to
        // bring the watcher a new grant. No "Stopping watcher" line is expected, because the task
        // has already ended by itself.
        revoke();
        grantAgain();
        EXPECT_EQ(log(), (QStringList{revoked, granted, starting})) << row.name;
        EXPECT_TRUE(AppState::shared().isFolderWatcherRunning()) << row.name;
        ASSERT_NE(monitors.latest(), nullptr) << row.name;
        EXPECT_TRUE(monitors.latest()->isStarted()) << row.name;
        EXPECT_EQ(monitors.latest()->folder(), m_env.shortcutsFolder()) << row.name;

        // Called by hand so that the next row launches with new shared instances and logs the
        // first "revoked" line again. The framework calls it once more after the test, so it must
        // bear being repeated.
        TearDown();
        m_log.clear();
    }
}

TEST_F(FolderWatcherTest, AFolderThatCannotBeReadWhenTheTaskBeginsLeavesTheWatcherStopped) {
    FakeFileEventMonitors monitors;
    m_env.storeFolderBookmark();
    watcher();
    // The grant was restored; the folder goes before the watcher task begins.
    ASSERT_TRUE(QDir(m_env.shortcutsFolder()).removeRecursively());
    m_env.clock().runUntilIdle();

    // "Starting watcher" appears without a monitor failure: the task ends at the proof of access,
    // before it asks for a monitor.
    EXPECT_EQ(log(), (QStringList{revoked, granted, starting}));
    EXPECT_EQ(monitors.creationCount(), 0);
    EXPECT_FALSE(watcher().isWatcherRunning());
    EXPECT_FALSE(AppState::shared().isFolderWatcherRunning());
}

TEST_F(FolderWatcherTest, RemovingTheShortcutsFolderStopsTheWatcher) {
    launchWithGrant();
    ASSERT_TRUE(QDir(m_env.shortcutsFolder()).removeRecursively());
    // The removal itself arrives as a folder event, and that event ends the task.
    deliverFolderEvents();
    EXPECT_FALSE(watcher().isWatcherRunning());
    EXPECT_FALSE(AppState::shared().isFolderWatcherRunning());
    EXPECT_EQ(activeFolderAccesses(), 0);
}

TEST_F(FolderWatcherTest, AGrantSeenWhileTheWatcherIsHeldStartsNothingNew) {
    FakeFileEventMonitors monitors;
    launchWithGrant();
    m_log.clear();

    // Revoked and granted again before the handler's turn: it sees a grant while the task is still held.
    const QString bookmark = m_env.storedFolderBookmark();
    // Each assignment schedules its own publication, "none" and then "granted". The watcher's
    // handler runs after both, which is why neither a revocation nor a stop is logged.
    access().setBookmarkBase64(std::nullopt);
    access().setBookmarkBase64(bookmark);
    m_env.clock().runUntilIdle();
    EXPECT_EQ(log(), (QStringList{granted, alreadyActive}));
    // The one monitor is that of the launch.
    EXPECT_EQ(monitors.creationCount(), 1);
    EXPECT_TRUE(AppState::shared().isFolderWatcherRunning());
}

TEST_F(FolderWatcherTest, AFailingMonitorKeepsTheTaggedWorkflowsWhileAccessIsGranted) {
    FakeFileEventMonitors monitors;
    monitors.setFailure(FakeFileEventMonitors::Failure::onStart);
    TestSupport::ShortcutsLibraryBuilder library;
    library.addWorkflow(QStringLiteral("Resize Image"), {});
    ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    tagWorkflow(library, 1, std::nullopt);
    m_env.clock().runUntilIdle();
    // Makes sure there is a tagged workflow to lose before the watcher is created and fails.
    ASSERT_EQ(WorkflowStateManager::shared().taggedWorkflows().size(), 1);

    watcher();
    m_env.clock().runUntilIdle();
    EXPECT_TRUE(log().contains(monitorFailed));
    EXPECT_FALSE(AppState::shared().isFolderWatcherRunning());
    // isRunning is false here just as after a revocation, but the grant still holds, and that must
    // decide whether the list stays.
    EXPECT_EQ(WorkflowStateManager::shared().taggedWorkflows().size(), 1);

    // Revoking access still empties them.
    revoke();
    EXPECT_TRUE(WorkflowStateManager::shared().taggedWorkflows().isEmpty());
}
