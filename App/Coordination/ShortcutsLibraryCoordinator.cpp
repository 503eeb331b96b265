#include "ShortcutsLibraryCoordinator.h"

#include <exception>

#include "Concurrency/MainThread.h"
#include "DataTransformation/Transformer.h"
#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "Plinth/Diagnosing/Log.h"
#include "State/AppState.h"

QUILLET_LOG_COMPONENT("ShortcutsLibraryCoordinator")

using Concurrency::Task;

ShortcutsLibraryCoordinator::ShortcutsLibraryCoordinator()
    : m_folderWatcher(ShortcutsFolderWatcher::shared()) {
    ShortcutsFolderAccess& access = ShortcutsFolderAccess::shared();
    // The watcher reported the grant present at its creation before anyone could listen.
    watcherReported();
    if (access.isGranted()) {
        startMigrationAfterGrant();
    }
    connect(&m_folderWatcher, &ShortcutsFolderWatcher::isRunningChanged, this,
            &ShortcutsLibraryCoordinator::watcherReported);
    m_grantObservation.start(&access, &ShortcutsFolderAccess::isGrantedChanged, this, [this] {
        if (ShortcutsFolderAccess::shared().isGranted()) {
            startMigrationAfterGrant();
        }
    });
    // The time present now is not acted upon: the first refresh follows the watcher's start.
    m_changeObservation.start(&m_folderWatcher, &ShortcutsFolderWatcher::lastModifiedAtChanged, this,
                              [this] { handleLibraryChange().boundTo(this); });
}

ShortcutsLibraryCoordinator::~ShortcutsLibraryCoordinator() = default;

void ShortcutsLibraryCoordinator::watcherReported() {
    const bool running = m_folderWatcher.isRunning();
    AppState::shared().setIsFolderWatcherRunning(running);
    // A watcher whose monitor failed stops while access is still granted: the lists stay true then.
    if (!running && !ShortcutsFolderAccess::shared().isGranted()) {
        WorkflowStateManager::shared().setTaggedWorkflows({});
    }
}

void ShortcutsLibraryCoordinator::startMigrationAfterGrant() {
    // In a turn of its own, after the watcher's start that the same grant set off.
    Concurrency::mainThreadTask([] {
        return runMigrationIfNeeded(QStringLiteral("Running tagger migration after permissions granted"));
    }).boundTo(this);
}

Task<void> ShortcutsLibraryCoordinator::updateWorkflowLists() {
    return publishWorkflowLists().boundTo(this);
}

Task<void> ShortcutsLibraryCoordinator::publishWorkflowLists() {
    QList<CompositeWorkflowRecord> records;
    try {
        records = co_await ShortcutsDB::shared().taggerWorkflowRecords();
    } catch (const std::exception&) {
        // Logged where the read failed; the list published before stays.
        co_return;
    }
    AppState::shared().setWorkflowsWithTaggerActions(Transformer::extractWorkflowsWithTaggerActions(records));
}

Task<void> ShortcutsLibraryCoordinator::handleLibraryChange() {
    ShortcutsDB::shared().forgetReplacedLibrary();
    const bool attached = QuilletDB::shared().refreshShortcutsAttachment();
    co_await publishWorkflowLists();
    if (!attached) {
        co_return;
    }
    // A library that could not be read before (locked, missing, replaced) may hold legacy actions.
    co_await runMigrationIfNeeded(
        QStringLiteral("Running tagger migration after the Shortcuts database became readable"));
}

Task<void> ShortcutsLibraryCoordinator::runMigrationIfNeeded(QString reason) {
    TaggerActionMigration& migration = TaggerActionMigration::shared();
    if (!co_await migration.isMigrationNeeded()) {
        co_return;
    }
    QLOG_INFO(reason);
    co_await migration.performMigration(false);
}
