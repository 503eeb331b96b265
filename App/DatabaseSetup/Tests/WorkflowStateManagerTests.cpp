/*
 * Checks that the state manager's workflow list follows folder access and tag writes. A test
 * launches with a stored grant, writes tags through QuilletDB and drains the test clock, which
 * lets the database manager count the change and the state manager reload. Counters, signal spies
 * and captured log lines then show how often that happened. State read before the clock is drained
 * would still be the old one.
 */
#include <QSignalSpy>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

using TestSupport::ShortcutsLibraryBuilder;

namespace {

const QString editor = QStringLiteral("com.example.editor");

class WorkflowStateManagerTest : public ::testing::Test {
protected:
    // Writes the library without granting it; launchWithGrant does that later. Neither workflow
    // has a tag yet, so the first reload finds nothing.
    void SetUp() override {
        m_resize = m_library.addWorkflow(QStringLiteral("Resize Image"), {});
        m_count = m_library.addWorkflow(QStringLiteral("Word Count"), {});
        m_env.writeLibrary(m_library);
    }
    // Some tests compare absolute counts, such as one change after launch, so lists and counters
    // must not survive into the next test.
    void TearDown() override { resetSharedInstancesForTesting(); }

    WorkflowStateManager& state() { return WorkflowStateManager::shared(); }
    ShortcutsFolderAccess& access() { return ShortcutsFolderAccess::shared(); }

    // At a launch the shell's permissions summary follows the grant from the start.
    void launchWithGrant() {
        // The bookmark is stored before the shared access object is asked for, as it would be at a
        // launch. The calls to permissionsSummaryForTesting() and access() are made for their
        // effect, and draining the clock lets the reactions to the grant run.
        m_env.storeFolderBookmark();
        permissionsSummaryForTesting();
        access();
        m_env.clock().runUntilIdle();
        ASSERT_TRUE(access().isGranted());
    }

    // Builds a tag without an id and without a submenu. Key and identifier come from the same
    // library row, so the query's join finds the workflow.
    WorkflowTag tag(qint64 workflowPK, std::optional<QString> target) const {
        const QDateTime now(QDate(2025, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
        return WorkflowTag{std::nullopt, m_library.row(workflowPK).workflowID,
                           workflowPK,   std::move(target),
                           std::nullopt, now,
                           now};
    }

    // The entry a reload should give for a tag made by tag(). For a global tag pass QString(),
    // since a listed workflow has no optional target. The row must have a name, because it is
    // dereferenced.
    TaggedWorkflow listed(qint64 workflowPK, const QString& target) const {
        const auto& row = m_library.row(workflowPK);
        return TaggedWorkflow{workflowPK, row.workflowID, *row.name, target, std::nullopt};
    }

    // Counts since the log was last cleared, so the reload at launch is included. Clear the log or
    // take a difference before comparing.
    int reloadCount() const {
        return m_log.messages("WorkflowStateManager")
            .filter(QStringLiteral("Updated taggedWorkflows"))
            .size();
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::UnifiedLog::LogCapture m_log;
    ShortcutsLibraryBuilder m_library;
    qint64 m_resize = 0;
    qint64 m_count = 0;
};

} // namespace

TEST_F(WorkflowStateManagerTest, EveryGrantRecomputesPermissionsResetsTheTagDatabaseAndReloads) {
    launchWithGrant();
    EXPECT_TRUE(AppState::shared().allPermissionsGranted());
    EXPECT_EQ(state().workflowsDidChange(), 1);
    EXPECT_EQ(m_log.messages("WorkflowStateManager").last(),
              QStringLiteral("Updated taggedWorkflows from database: 0 workflows"));
    EXPECT_TRUE(QuilletDB::shared().isAttached()) << "the reload reopened the tag database";

    // Republishing the same grant discards the queue and reloads again.
    m_log.clear();
    // Writing back the value just read shows that the setter acts on an equal value too.
    access().setBookmarkBase64(access().bookmarkBase64());
    m_env.clock().runUntilIdle();
    // As the first line after clearing the log, the reset comes before anything else the tag
    // database reports, so the reload works on a new queue.
    EXPECT_EQ(m_log.messages("QuilletDB").first(),
              QStringLiteral("Database queue reset for re-initialization"));
    EXPECT_EQ(reloadCount(), 1);
    EXPECT_EQ(state().workflowsDidChange(), 2);
}

TEST_F(WorkflowStateManagerTest, OneWriteThenADrainedLoopCountsOnceInBothManagers) {
    launchWithGrant();
    // The launch has already raised the counters, so both are compared with what they were after
    // it.
    const qint64 databaseChanges = WorkflowDatabaseManager::shared().taggedWorkflowsDidChange();
    const qint64 workflowChanges = state().workflowsDidChange();

    QuilletDB::shared().createWorkflowTag(tag(m_resize, editor));
    m_env.clock().runUntilIdle();
    EXPECT_EQ(WorkflowDatabaseManager::shared().taggedWorkflowsDidChange(), databaseChanges + 1);
    EXPECT_EQ(state().workflowsDidChange(), workflowChanges + 1);
    EXPECT_EQ(state().taggedWorkflows(), QList<TaggedWorkflow>{listed(m_resize, editor)});

    // Two writes within one main-thread turn: one reload.
    const int reloadsBefore = reloadCount();
    QuilletDB::shared().createWorkflowTag(tag(m_count, std::nullopt));
    QuilletDB::shared().createWorkflowTag(tag(m_count, editor));
    m_env.clock().runUntilIdle();
    EXPECT_EQ(reloadCount(), reloadsBefore + 1);
    EXPECT_EQ(WorkflowDatabaseManager::shared().taggedWorkflowsDidChange(), databaseChanges + 2);
    EXPECT_EQ(state().workflowsDidChange(), workflowChanges + 2);
    // One entry for m_resize and two for m_count, which is tagged both globally and for the
    // editor: entries count tags, not workflows.
    EXPECT_EQ(state().taggedWorkflows().size(), 3);
}

TEST_F(WorkflowStateManagerTest, ATagWriteEmptiesTheExportCacheAndLeadsToOneExport) {
    launchWithGrant();
    auto& databaseManager = WorkflowDatabaseManager::shared();
    // The frontmost application is always the editor, so its own tags and the global ones belong
    // in the export. The lists come from the read functions, which can report a failure as
    // nullopt.
    const auto store = DataExportStore::create(
        QStringLiteral("co.ferrowin.Quillet"),
        {[] { return ShortcutsFolderAccess::shared().isGranted(); },
         [] {
             return DataExportDependencies::FrontmostApplication{editor, QStringLiteral("Editor")};
         },
         [&databaseManager](const QString& bundleID) { return databaseManager.readWorkflowsFor(bundleID); },
         [&databaseManager] { return databaseManager.readGlobalWorkflows(); }});
    m_log.clear();

    QuilletDB::shared().createWorkflowTag(tag(m_resize, editor));
    QuilletDB::shared().createWorkflowTag(tag(m_count, std::nullopt));
    m_env.clock().runUntilIdle();
    // Each write, then the one handled change.
    EXPECT_EQ(m_log.messages("DataExportStore")
                  .count(QStringLiteral("Export cache invalidated - cleared all cached exports")),
              3);
    EXPECT_EQ(store->currentExport(), DataExportStore::emptyExport) << "the export waits 0.15 s";

    // Draining the clock did not reach the delayed export; moving time on by exactly the delay
    // does.
    m_env.clock().advance(DataExportStore::exportDelay);
    const std::string exported = store->currentExport();
    // "Resize Image" arrives through the editor's tag and "Word Count" through the global one, so
    // the export needs both queries.
    EXPECT_NE(exported.find("Resize Image"), std::string::npos) << exported;
    EXPECT_NE(exported.find("Word Count"), std::string::npos) << exported;
}

TEST_F(WorkflowStateManagerTest, TagsAreGroupedByTargetWithGlobalOnesUnderTheEmptyText) {
    launchWithGrant();
    QuilletDB::shared().createWorkflowTag(tag(m_resize, editor));
    QuilletDB::shared().createWorkflowTag(tag(m_resize, std::nullopt));
    QuilletDB::shared().createWorkflowTag(tag(m_count, editor));
    m_env.clock().runUntilIdle();

    // A workflow appears once under each of its targets, and within a group the title order is
    // kept: "Resize Image" before "Word Count".
    const QMap<QString, QList<TaggedWorkflow>> expected{
        {QString(), {listed(m_resize, QString())}},
        {editor, {listed(m_resize, editor), listed(m_count, editor)}},
    };
    EXPECT_EQ(state().taggedWorkflowsByBundleID(), expected);
}

TEST_F(WorkflowStateManagerTest, AnEqualReloadTellsNoListObserverButStillCounts) {
    launchWithGrant();
    QuilletDB::shared().createWorkflowTag(tag(m_resize, editor));
    m_env.clock().runUntilIdle();
    // The spies start after the write has been handled, so they count only what the two calls
    // below cause.
    QSignalSpy list(&state(), &WorkflowStateManager::taggedWorkflowsChanged);
    QSignalSpy grouping(&state(), &WorkflowStateManager::taggedWorkflowsByBundleIDChanged);
    QSignalSpy counter(&state(), &WorkflowStateManager::workflowsDidChangeChanged);

    // Reads the same single row again. The new list equals the old one, so neither list signal is
    // sent, but the reload still raises the counter.
    state().updateFromDatabase();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(grouping.count(), 0);
    EXPECT_EQ(counter.count(), 1);

    // The empty list differs from the one entry held, so list and grouping both signal, and
    // setting the list directly counts as a change as well.
    state().setTaggedWorkflows({});
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(grouping.count(), 1);
    EXPECT_EQ(counter.count(), 2);
    EXPECT_TRUE(state().taggedWorkflowsByBundleID().isEmpty());
}

TEST_F(WorkflowStateManagerTest, AChangeAfterAccessWasRevokedEmptiesTheList) {
    launchWithGrant();
    QuilletDB::shared().createWorkflowTag(tag(m_resize, editor));
    m_env.clock().runUntilIdle();
    ASSERT_EQ(state().taggedWorkflows().size(), 1);

    access().setBookmarkBase64(std::nullopt);
    access().setBookmarkURL(std::nullopt);
    m_env.clock().runUntilIdle();
    EXPECT_EQ(state().taggedWorkflows().size(), 1) << "losing the grant reloads nothing by itself";
    EXPECT_FALSE(AppState::shared().allPermissionsGranted());

    // The tag editor's queue is still open.
    QuilletDB::shared().createWorkflowTag(tag(m_count, editor));
    m_env.clock().runUntilIdle();
    EXPECT_TRUE(state().taggedWorkflows().isEmpty());
    EXPECT_EQ(m_log.messages("WorkflowStateManager").last(),
              QStringLiteral("Database update skipped - Shortcuts folder access not granted"));
}
