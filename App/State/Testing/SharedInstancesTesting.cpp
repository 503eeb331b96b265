#include "SharedInstancesTesting.h"

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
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

void resetSharedInstancesForTesting() {
    TaggerActionMigration::resetSharedForTesting();
    ShortcutsDB::resetSharedForTesting();
    ShortcutsFolderWatcher::resetSharedForTesting();
    WorkflowStateManager::resetSharedForTesting();
    WorkflowDatabaseManager::resetSharedForTesting();
    ShortcutsInspectorState::resetSharedForTesting();
    AppState::resetSharedForTesting();
    Platform::HotKeyRegistry::resetSharedForTesting();
    AutomationPermissions::resetSharedForTesting();
    ShortcutsFolderAccess::resetSharedForTesting();
    QuilletDB::resetSharedForTesting();
    DataExportStore::resetSharedForTesting();
    WorkspaceNotificationManager::setShared(nullptr);
}
