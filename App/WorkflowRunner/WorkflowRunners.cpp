/*
 * Sends each run to one of two runners and passes the start-up clean-up on to the command-line
 * one.
 */
#include "WorkflowRunners.h"

#include "Platform/UserDefaults/UserDefaults.h"

const QString WorkflowRunners::useAppleScriptWorkflowRunnerKey =
    QStringLiteral("useAppleScriptWorkflowRunner");

WorkflowRunners::WorkflowRunners(CommandLineWorkflowRunner commandLine, AppleScriptWorkflowRunner appleScript)
    : m_commandLine(std::move(commandLine))
    , m_appleScript(std::move(appleScript)) {}

std::optional<Error> WorkflowRunners::execute(const WorkflowRecord& workflow,
                                              const std::optional<QString>& input) const {
    // Read at every call and not kept, so a changed setting takes effect at the next run, while
    // runs already started stay with their runner.
    if (Platform::UserDefaults::standard()->boolForKey(useAppleScriptWorkflowRunnerKey)) {
        m_appleScript.executeAsyncViaApplescript(workflow.workflowID, input);
        // Means only that the script was handed over; this path reports no failure to the caller.
        return std::nullopt;
    }
    return m_commandLine.executeAsyncViaCLI(workflow, input);
}

void WorkflowRunners::removeInputsOfFinishedRuns() const {
    m_commandLine.removeInputsOfFinishedRuns();
}
