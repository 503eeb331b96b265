/*
 * Builds the "Quillet App State" section from AppState, the workflow database manager and the
 * Shortcuts database. The two tag counts come from separate queries whose rows are counted, so
 * making a report reads the database.
 */
#include "AppStateReporter.h"

#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "DiagnosticsReporting/ReportValueFormats.h"
#include "State/AppState.h"

DiagnosticsSection AppStateReporter::report() const {
    AppState& appState = AppState::shared();
    // Without folder access, or when a query fails, the manager answers empty lists: the counts are 0.
    WorkflowDatabaseManager& workflows = WorkflowDatabaseManager::shared();
    // The tagged count includes the global workflows: 2 global ones and 3 for applications are
    // reported as 2 and 5. A null queue is what counts as the database not being available.
    return {
        QStringLiteral("Quillet App State"),
        {
            {QStringLiteral("Is folder watcher running"), reportBoolean(appState.isFolderWatcherRunning())},
            {QStringLiteral("Number of global workflows"),
             reportCount(workflows.getGlobalWorkflows().size())},
            {QStringLiteral("Number of tagged workflows"),
             reportCount(workflows.getAllTaggedWorkflows().size())},
            {QStringLiteral("Number of workflow calls"), reportCount(appState.shortcutsCallCount())},
            {QStringLiteral("Number of workflows with Tagger actions"),
             reportCount(appState.workflowsWithTaggerActions().size())},
            {QStringLiteral("Shortcuts DB available"),
             reportBoolean(ShortcutsDB::shared().dbQueue() != nullptr)},
        }};
}
