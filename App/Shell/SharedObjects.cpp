/*
 * Builds the shared objects from one table and takes them down again. The constructor walks the
 * table from top to bottom and remembers a row's release step only when its make step answers
 * true; release() walks the remembered steps backwards. The order of the rows therefore sets both
 * orders, and a new row belongs below everything it uses. Two kinds of rows make no object: one
 * wires the reactions to a folder grant, and the last ones only reserve an early release for
 * objects the launch makes later.
 */
#include "SharedObjects.h"

#include <ranges>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "Intents/InstalledAppCatalogue.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/AppleEvents/AppleEvents.h"
#include "Platform/Bookmarks/SecurityScopedAccess.h"
#include "Platform/ErrorReporting/ErrorReporting.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/Panels/OpenPanel.h"
#include "Platform/System/Gui/Screens.h"
#include "Platform/Workspace/URLOpener.h"
#include "Platform/Workspace/Workspace.h"
#include "Plinth/Diagnosing/DiagnosticsManager.h"
#include "Plinth/Diagnosing/Log.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/AppState.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"

QUILLET_LOG_COMPONENT("SharedObjects")

namespace {

// One shared object: how it is made (false when one was already in place) and how it is released.
struct SharedObject {
    bool (*make)();
    void (*release)();
};

// Made by a launch step, after everything here (MainDelegate); released here, before all of it.
bool madeByItsLaunchStep() {
    // Answering true records the release step although nothing exists yet, so that step runs even
    // when the launch never reached the making.
    return true;
}

// A grant makes the library readable: the tag database starts anew (opening the database again and
// attaching the Shortcuts database), then the lists reload through it.
bool wireGrantReactions() {
    // Needs the folder access in place, so its row stands below that one. The row also comes after
    // the database and the state manager, so on release the reactions are removed before the
    // objects they call go.
    ShortcutsFolderAccess& access = ShortcutsFolderAccess::shared();
    access.addGrantReaction(ShortcutsFolderAccess::GrantReactionStage::startAnew,
                            [] { QuilletDB::shared().resetDatabaseQueue(); });
    // Like the reaction above, this looks up its target when it runs and captures nothing, so it
    // reaches whichever object is shared at that moment.
    access.addGrantReaction(ShortcutsFolderAccess::GrantReactionStage::reload,
                            [] { WorkflowStateManager::shared().updateFromDatabase(); });
    // True even when the folder access was already in place, so the reactions added here are taken
    // off it again while the object itself stays.
    return true;
}

// In dependency order: each one may use those above it, from its construction to its destruction.
const SharedObject sharedObjects[] = {
    {&Platform::SecurityScopedAccess::makeShared, &Platform::SecurityScopedAccess::releaseShared},
    {&Platform::ErrorReporting::makeSharedClient, &Platform::ErrorReporting::releaseSharedClient},
    {&Platform::Workspace::makeShared, [] { Platform::Workspace::setShared(nullptr); }},
    {&Platform::URLOpener::makeShared, [] { Platform::URLOpener::setShared(nullptr); }},
    {&Platform::AppleEvents::makeShared, [] { Platform::AppleEvents::setShared(nullptr); }},
    {&Platform::System::Screens::makeShared, [] { Platform::System::Screens::setShared(nullptr); }},
    {&Platform::Accessibility::makeShared, [] { Platform::Accessibility::setShared(nullptr); }},
    {&Platform::OpenPanel::makeShared, [] { Platform::OpenPanel::setShared(nullptr); }},
    {&Platform::HotKeyRegistry::makeShared, &Platform::HotKeyRegistry::releaseShared},
    {&InstalledAppCatalogue::makeShared, [] { InstalledAppCatalogue::setShared(nullptr); }},
    {&WorkspaceNotificationManager::makeShared, [] { WorkspaceNotificationManager::setShared(nullptr); }},
    {&AppState::makeShared, &AppState::releaseShared},
    {&ShortcutsFolderAccess::makeShared, &ShortcutsFolderAccess::releaseShared},
    {&QuilletDB::makeShared, &QuilletDB::releaseShared},
    {&WorkflowDatabaseManager::makeShared, &WorkflowDatabaseManager::releaseShared},
    {&WorkflowStateManager::makeShared, &WorkflowStateManager::releaseShared},
    {&ShortcutsFolderWatcher::makeShared, &ShortcutsFolderWatcher::releaseShared},
    {&ShortcutsDB::makeShared, &ShortcutsDB::releaseShared},
    {&TaggerActionMigration::makeShared, &TaggerActionMigration::releaseShared},
    {&AutomationPermissions::makeShared, &AutomationPermissions::releaseShared},
    {&ShortcutsInspectorState::makeShared, &ShortcutsInspectorState::releaseShared},
    {&wireGrantReactions, [] { ShortcutsFolderAccess::shared().removeGrantReactions(); }},
    {&madeByItsLaunchStep, &DiagnosticsManager::releaseShared},
    {&madeByItsLaunchStep, &DataExportStore::releaseShared},
};

} // namespace

SharedObjects::SharedObjects() {
    QLOG_INFO(QStringLiteral("Creating shared instances"));
    for (const SharedObject& object : sharedObjects) {
        if (object.make()) {
            // With 24 rows and one object already in place, 23 steps are kept, and the release
            // passes over that object.
            m_releases.push_back(object.release);
        }
    }
}

SharedObjects::~SharedObjects() {
    release();
}

void SharedObjects::release() {
    // The last rows go first: the export store, then the diagnostics, then the grant reactions,
    // and the security-scoped access at the very end.
    for (void (*releaseObject)() : std::views::reverse(m_releases)) {
        releaseObject();
    }
    // Without this, the destructor after an explicit release would run every step again, and clear
    // even an object put in place since.
    m_releases.clear();
}
