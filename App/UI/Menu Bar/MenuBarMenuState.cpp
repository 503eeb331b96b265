/*
 * Gathers what one menu build needs from the running application. Access, frontmost application,
 * settings and name are read at once, while the two workflow lists stay callbacks that query the
 * database only when the build calls them.
 */
#include "MenuBarMenuState.h"

#include "AppDetails.h"
#include "ShortcutsFolderAccess.h"
#include "UserDefaults.h"
#include "WorkflowDatabaseManager.h"
#include "WorkspaceNotificationManager.h"

MenuBarMenuState MenuBarMenuState::live() {
    MenuBarMenuState state;
    state.isFolderAccessGranted = ShortcutsFolderAccess::shared().isGranted();
    state.frontmostApp = WorkspaceNotificationManager::shared()->currentActiveApp();
    state.workflowsFor = [](const QString& bundleID) {
        return WorkflowDatabaseManager::shared().readWorkflowsFor(bundleID);
    };
    state.globalWorkflows = [] { return WorkflowDatabaseManager::shared().readGlobalWorkflows(); };
    state.settings = MenuBarSettings::read(*Platform::UserDefaults::standard());
    state.appName = AppDetails::appName();
    return state;
}
