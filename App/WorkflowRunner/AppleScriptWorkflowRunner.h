#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "Platform/AppleEvents/AppleEvents.h"

// Runs workflows by asking "Shortcuts Events" over AppleScript, without waiting for the workflow.
class AppleScriptWorkflowRunner {
public:
    explicit AppleScriptWorkflowRunner(std::shared_ptr<Platform::AppleEvents> appleEvents);

    // Runs the script in the background and returns at once. A script that cannot be created or that
    // returns error information is logged and reported, never returned. Main thread.
    void executeAsyncViaApplescript(const QString& workflowID, const std::optional<QString>& input) const;

    // The five-line script; every value is a string literal, so it holds exactly one command.
    static QString script(const QString& workflowID, const std::optional<QString>& input);

private:
    std::shared_ptr<Platform::AppleEvents> m_appleEvents;
};
