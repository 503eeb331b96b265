/*
 * Gathers the live state for one showing of the menu. Folder access, frontmost application,
 * settings and name are read at once, while the workflow queries and the read-only question are
 * stored as functions that reach the shared databases only when the menu's builder calls them.
 */
#include "MenuBarMenuState.h"

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Vantry/QuilletVantry.h"

MenuBarMenuState MenuBarMenuState::live() {
    MenuBarMenuState state;
    state.isFolderAccessGranted = ShortcutsFolderAccess::shared().isGranted();
    state.frontmostApp = WorkspaceNotificationManager::shared()->currentActiveApp();
    state.workflowsFor = [](const QString& bundleID) {
        return WorkflowDatabaseManager::shared().readWorkflowsFor(bundleID);
    };
    state.globalWorkflows = [] { return WorkflowDatabaseManager::shared().readGlobalWorkflows(); };
    state.areTagsReadOnly = [] { return QuilletDB::shared().isReadOnly(); };
    state.settings = MenuBarSettings::read(*Platform::UserDefaults::standard());
    state.appName = AppDetails::appName();
    // A null pointer or no actionable update leaves updateSection empty, and the menu then has
    // neither an update entry nor a separator for it.
    if (QuilletVantry* vantry = QuilletVantry::existing()) {
        const UpdateAvailability& updates = vantry->controller().state().updates;
        if (updates.hasActionableUpdate()) {
            state.updateSection.emplace(updates, vantry->uiConfiguration());
        }
    }
    return state;
}
