/*
 * Wraps a fetched workflow row in closures for running it, opening its editor and counting its
 * runs. Both lookups go through found(), which passes on an empty result or calls the private
 * constructor. The constructor captures copies of the row, the shared runners and the callbacks,
 * so the object stays usable after the dependencies struct it was built from has gone.
 */
#include "ShortcutsWorkflow.h"

#include "Plinth/StringExtensions/URLQueryItems.h"

ShortcutsWorkflow::ShortcutsWorkflow(const WorkflowRecord& record,
                                     const ShortcutsWorkflowDependencies& dependencies)
    : m_workflowID(record.workflowID)
    , m_execute([runners = dependencies.runners, record](const std::optional<QString>& input) {
        return runners->execute(record, input);
    })
    , m_openEditor([openURL = dependencies.openURL, url = editorURL(record.workflowID)] { openURL(url); })
    , m_countRun(dependencies.countRun) {}

std::optional<ShortcutsWorkflow>
ShortcutsWorkflow::withWorkflowID(const QString& workflowID,
                                  const ShortcutsWorkflowDependencies& dependencies) {
    return found(dependencies.fetchWorkflowByID(workflowID), dependencies);
}

std::optional<ShortcutsWorkflow>
ShortcutsWorkflow::withTitle(const QString& title, const ShortcutsWorkflowDependencies& dependencies) {
    return found(dependencies.fetchWorkflowByTitle(title), dependencies);
}

std::optional<ShortcutsWorkflow> ShortcutsWorkflow::found(const std::optional<WorkflowRecord>& record,
                                                          const ShortcutsWorkflowDependencies& dependencies) {
    if (!record) {
        return std::nullopt;
    }
    return ShortcutsWorkflow(*record, dependencies);
}

std::optional<Error> ShortcutsWorkflow::run(const std::optional<QString>& input) const {
    auto failure = execute(input);
    m_countRun();
    return failure;
}

QUrl ShortcutsWorkflow::editorURL(const QString& workflowID) {
    return appending(QUrl(QStringLiteral("shortcuts://open-shortcut")), {{QStringLiteral("id"), workflowID}});
}
