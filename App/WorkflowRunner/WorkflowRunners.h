#pragma once

#include <optional>

#include <QString>

#include "DataTransformation/WorkflowRecord.h"
#include "Plinth/CustomProtocols/Error.h"
#include "WorkflowRunner/AppleScriptWorkflowRunner.h"
#include "WorkflowRunner/CommandLineWorkflowRunner.h"

// The two ways to run a workflow, chosen afresh at every run by the setting "useAppleScriptWorkflowRunner"
// of the standard user defaults (false: the command-line tool).
class WorkflowRunners {
public:
    static const QString useAppleScriptWorkflowRunnerKey;

    WorkflowRunners(CommandLineWorkflowRunner commandLine, AppleScriptWorkflowRunner appleScript);

    // Starts a run with the chosen runner and returns at once; the reason when it cannot start (its input
    // file cannot be written, or the tool cannot be started). Main thread.
    std::optional<Error> execute(const WorkflowRecord& workflow, const std::optional<QString>& input) const;
    // Removes the input files that runs ended after an earlier application left behind. At start-up.
    void removeInputsOfFinishedRuns() const;

private:
    CommandLineWorkflowRunner m_commandLine;
    AppleScriptWorkflowRunner m_appleScript;
};
