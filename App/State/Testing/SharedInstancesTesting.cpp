#include "SharedInstancesTesting.h"

#include "AppState.h"
#include "AutomationPermissions.h"
#include "DataExportStore.h"
#include "HotKeyRegistry.h"
#include "QuilletDB.h"
#include "ShortcutsDB.h"
#include "ShortcutsFolderAccess.h"
#include "ShortcutsFolderWatcher.h"
#include "TaggerActionMigration.h"
#include "WorkflowDatabaseManager.h"
#include "WorkflowStateManager.h"
#include "WorkspaceNotificationManager.h"

void resetSharedInstancesForTesting() {
    TaggerActionMigration::resetSharedForTesting();
    ShortcutsDB::resetSharedForTesting();
    ShortcutsFolderWatcher::resetSharedForTesting();
    WorkflowStateManager::resetSharedForTesting();
    WorkflowDatabaseManager::resetSharedForTesting();
    AppState::resetSharedForTesting();
    Platform::HotKeyRegistry::resetSharedForTesting();
    AutomationPermissions::resetSharedForTesting();
    ShortcutsFolderAccess::resetSharedForTesting();
    QuilletDB::resetSharedForTesting();
    DataExportStore::resetSharedForTesting();
    WorkspaceNotificationManager::setShared(nullptr);
}
