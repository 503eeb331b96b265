/*
 * Holds the two coordinators that tests create on demand and tears down the shared instances
 * between test cases. The getters fill a slot at the first request and then return the same
 * object, until the reset empties it. The reset works from the coordinators down to the databases
 * and stores, so an object is gone before the things it uses.
 */
#include "SharedInstancesTesting.h"

#include <memory>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Coordination/PermissionsSummary.h"
#include "Coordination/ShortcutsLibraryCoordinator.h"
#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/AppState.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"

namespace {

// Returned by reference to the pointer itself, so the getter can fill the slot and the reset can
// empty it.
std::unique_ptr<PermissionsSummary>& permissionsSummary() {
    static std::unique_ptr<PermissionsSummary> summary;
    return summary;
}

std::unique_ptr<ShortcutsLibraryCoordinator>& libraryCoordinator() {
    static std::unique_ptr<ShortcutsLibraryCoordinator> coordinator;
    return coordinator;
}

} // namespace

// The reference is good until the next reset; a call after that builds a new summary, so tests
// should ask again instead of keeping it.
PermissionsSummary& permissionsSummaryForTesting() {
    if (!permissionsSummary()) {
        permissionsSummary() = std::make_unique<PermissionsSummary>();
    }
    return *permissionsSummary();
}

ShortcutsLibraryCoordinator& libraryCoordinatorForTesting() {
    if (!libraryCoordinator()) {
        libraryCoordinator() = std::make_unique<ShortcutsLibraryCoordinator>();
    }
    return *libraryCoordinator();
}

void resetSharedInstancesForTesting() {
    // The coordinators go first because they work over the shared instances dropped below.
    libraryCoordinator().reset();
    permissionsSummary().reset();
    TaggerActionMigration::resetSharedForTesting();
    ShortcutsDB::resetSharedForTesting();
    ShortcutsFolderWatcher::resetSharedForTesting();
    WorkflowStateManager::resetSharedForTesting();
    WorkflowDatabaseManager::resetSharedForTesting();
    ShortcutsInspectorState::resetSharedForTesting();
    AppState::resetSharedForTesting();
    // AppState's constructor leaves a key-up handler in this registry. Dropping the registry as
    // well keeps the old handler from answering beside that of the next AppState.
    Platform::HotKeyRegistry::resetSharedForTesting();
    AutomationPermissions::resetSharedForTesting();
    ShortcutsFolderAccess::resetSharedForTesting();
    QuilletDB::resetSharedForTesting();
    DataExportStore::resetSharedForTesting();
    WorkspaceNotificationManager::setShared(nullptr);
}
