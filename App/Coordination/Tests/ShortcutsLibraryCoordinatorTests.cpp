/*
 * Takes the folder watcher through a missing grant, a grant, a stop and a withdrawn grant, and
 * checks which of them empty the tagged workflows. Two lists are told apart: the tagged workflows
 * in WorkflowStateManager, which the coordinator empties, and the workflows with tagger actions in
 * AppState, which have to survive. Each step starts from the state the one before left, so their
 * order matters.
 */
#include <QDir>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include "Coordination/ShortcutsLibraryCoordinator.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

namespace {

class LibraryCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_env.shortcutsFolder())); }
    void TearDown() override { resetSharedInstancesForTesting(); }

    static TaggedWorkflow workflow(qint64 id, const QString& title) {
        return TaggedWorkflow{id, QStringLiteral("WF-%1").arg(id), title, QString(), std::nullopt};
    }

    // Sets the bookmark on the live folder access as well as in the store, because that object may
    // already have been created without one. Running the clock lets the watcher start.
    void grant() {
        m_env.storeFolderBookmark();
        ShortcutsFolderAccess::shared().setBookmarkURL(QUrl::fromLocalFile(m_env.shortcutsFolder()));
        ShortcutsFolderAccess::shared().setBookmarkBase64(m_env.storedFolderBookmark());
        m_env.clock().runUntilIdle();
    }

    TestSupport::ShortcutsTestEnvironment m_env;
};

} // namespace

TEST_F(LibraryCoordinatorTest, EveryReportOfAStoppedWatcherWithoutAccessEmptiesTheTaggedWorkflows) {
    WorkflowStateManager& state = WorkflowStateManager::shared();
    AppState& appState = AppState::shared();
    // Filled before the coordinator exists, so only its construction can have emptied the list.
    state.setTaggedWorkflows({workflow(1, QStringLiteral("Resize Image"))});
    libraryCoordinatorForTesting();
    EXPECT_TRUE(state.taggedWorkflows().isEmpty())
        << "the watcher reported the missing grant at its creation";

    grant();
    ShortcutsFolderWatcher& watcher = ShortcutsFolderWatcher::shared();
    ASSERT_TRUE(watcher.isRunning());
    EXPECT_TRUE(appState.isFolderWatcherRunning());

    // Created once the watcher runs, so it counts just the change to false.
    QSignalSpy running(&appState, &AppState::isFolderWatcherRunningChanged);
    state.setTaggedWorkflows({workflow(2, QStringLiteral("Word Count"))});
    watcher.stopWatcher();
    EXPECT_FALSE(appState.isFolderWatcherRunning());
    EXPECT_EQ(state.taggedWorkflows().size(), 1)
        << "a watcher stopped while access is granted empties nothing";

    ShortcutsFolderAccess::shared().setBookmarkBase64(std::nullopt);
    ShortcutsFolderAccess::shared().setBookmarkURL(std::nullopt);
    m_env.clock().runUntilIdle();
    ASSERT_FALSE(ShortcutsFolderAccess::shared().isGranted());
    state.setTaggedWorkflows({workflow(3, QStringLiteral("Sort Lines"))});
    appState.setWorkflowsWithTaggerActions({workflow(4, QStringLiteral("Old Tagger"))});
    // Reports directly to a watcher that has already stopped. The lists were filled after the
    // withdrawal had been handled, so only this report can empty one.
    watcher.handleFolderAccessChange(false);
    EXPECT_EQ(running.count(), 1) << "the unchanged false tells nobody";
    EXPECT_TRUE(state.taggedWorkflows().isEmpty()) << "yet it empties the list again";
    EXPECT_TRUE(state.taggedWorkflowsByBundleID().isEmpty());
    EXPECT_EQ(appState.workflowsWithTaggerActions().size(), 1);
}
