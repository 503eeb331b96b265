/*
 * Passes a run's workflow ID and input unchanged to one of the two runners it owns. The setting is
 * read inside execute(), so a change takes effect from the next run without building a new object.
 */
#include "WorkflowRunners.h"

#include "UserDefaults.h"

const QString WorkflowRunners::useAppleScriptWorkflowRunnerKey =
    QStringLiteral("useAppleScriptWorkflowRunner");

WorkflowRunners::WorkflowRunners(CommandLineWorkflowRunner commandLine, AppleScriptWorkflowRunner appleScript)
    : m_commandLine(std::move(commandLine))
    , m_appleScript(std::move(appleScript)) {}

void WorkflowRunners::execute(const QString& workflowID, const std::optional<QString>& input) const {
    if (Platform::UserDefaults::standard()->boolForKey(useAppleScriptWorkflowRunnerKey)) {
        m_appleScript.executeAsyncViaApplescript(workflowID, input);
    } else {
        m_commandLine.executeAsyncViaCLI(workflowID, input);
    }
}
