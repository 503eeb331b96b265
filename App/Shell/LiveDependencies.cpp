/*
 * Binds the services' dependency structures to the application's shared objects. Most entries are
 * closures that look up their shared object when called, so building a structure neither opens a
 * database nor creates a window. The workflow runners are the exception: they are built at once,
 * with the tool path settled at that moment. The Dock-icon rule and the export store are assembled
 * from the same pieces.
 */
#include "LiveDependencies.h"

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/AppleEvents/AppleEvents.h"
#include "Platform/Bundle/Bundle.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Opening/Opening.h"
#include "State/AppState.h"
#include "UI/MainWindow/MainWindow.h"
#include "Vantry/QuilletVantry.h"
#include "WorkflowRunner/CommandLineWorkflowRunner.h"

namespace LiveDependencies {

namespace {

// The tool named in the environment Quillet starts in, else the one the build set.
QString shortcutsToolPath() {
    // An empty variable counts as unset.
    if (const QString chosen = qEnvironmentVariable(shortcutsToolVariable); !chosen.isEmpty()) {
        return chosen;
    }
    const auto configured = Platform::Bundle::main().infoText(shortcutsToolPathKey);
    // A missing or empty entry falls back to the runner's own default path.
    return configured && !configured->isEmpty() ? *configured : CommandLineWorkflowRunner::defaultToolPath;
}

} // namespace

ShortcutsWorkflowDependencies shortcutsWorkflow() {
    ShortcutsWorkflowDependencies dependencies;
    dependencies.fetchWorkflowByID = [](const QString& workflowID) {
        return ShortcutsDB::shared().fetchWorkflowByID(workflowID);
    };
    dependencies.fetchWorkflowByTitle = [](const QString& title) {
        return ShortcutsDB::shared().fetchWorkflowByTitle(title);
    };
    // The tool path is read once here, so a later change of the environment has no effect on these
    // runners. They are const and held by a shared pointer, so copies of the dependencies use the
    // same ones.
    dependencies.runners =
        std::make_shared<const WorkflowRunners>(CommandLineWorkflowRunner(shortcutsToolPath()),
                                                AppleScriptWorkflowRunner(Platform::AppleEvents::shared()));
    dependencies.countRun = [] {
        AppState& state = AppState::shared();
        state.setShortcutsCallCount(state.shortcutsCallCount() + 1);
    };
    // The URL is passed on percent-encoded, so a space in it stays %20 rather than becoming a bare
    // space.
    dependencies.openURL = [](const QUrl& url) {
        return Opening::open(url.toString(QUrl::FullyEncoded), QString());
    };
    return dependencies;
}

DataExportDependencies dataExport() {
    DataExportDependencies dependencies;
    dependencies.isFolderAccessGranted = [] { return ShortcutsFolderAccess::shared().isGranted(); };
    dependencies.frontmostApplication = [] {
        // Asked at each call, so an export describes the application that is active then, not the
        // one at wiring time.
        const ActiveApp& app = WorkspaceNotificationManager::shared()->currentActiveApp();
        return DataExportDependencies::FrontmostApplication{app.bundleID, app.name};
    };
    dependencies.workflowsFor = [](const QString& bundleID) {
        return WorkflowDatabaseManager::shared().readWorkflowsFor(bundleID);
    };
    dependencies.globalWorkflows = [] { return WorkflowDatabaseManager::shared().readGlobalWorkflows(); };
    return dependencies;
}

std::shared_ptr<DataExportStore> exportStore() {
    // Repeated calls give back the existing store, so its pasteboard is not cleared again by a
    // second creation.
    if (auto existing = DataExportStore::shared()) {
        return existing;
    }
    return DataExportStore::create(AppDetails::bundleIdentifier(), dataExport());
}

DockIconRule dockIcon() {
    // Visibility is passed as two functions, so the rule is not tied to what was on screen when it
    // was built.
    return DockIconRule([] { return MainWindow::shared().isVisible(); }, isChangelogWindowVisible);
}

bool isChangelogWindowVisible() {
    // Before the glue exists there is no "What's New" window either.
    QuilletVantry* vantry = QuilletVantry::existing();
    return vantry && vantry->changelogWindowController().isVisible();
}

} // namespace LiveDependencies
