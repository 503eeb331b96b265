#pragma once

#include <optional>

#include <QString>

#include "AppleScriptWorkflowRunner.h"
#include "CommandLineWorkflowRunner.h"

// The two ways to run a workflow, chosen afresh at every run by the setting "useAppleScriptWorkflowRunner"
// of the standard user defaults (false: the command-line tool).
class WorkflowRunners {
public:
    static const QString useAppleScriptWorkflowRunnerKey;

    WorkflowRunners(CommandLineWorkflowRunner commandLine, AppleScriptWorkflowRunner appleScript);

    // Starts a run with the chosen runner and returns at once. Main thread.
    void execute(const QString& workflowID, const std::optional<QString>& input) const;

private:
    CommandLineWorkflowRunner m_commandLine;
    AppleScriptWorkflowRunner m_appleScript;
};
