#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QUrl>

#include "DataTransformation/WorkflowRecord.h"
#include "WorkflowRunner/WorkflowRunners.h"

// What a ShortcutsWorkflow needs from the rest of the application, wired once at start-up.
struct ShortcutsWorkflowDependencies {
    // The Shortcuts database's lookups: the row with exactly this identifier or title, none when there is
    // none or the database cannot be read.
    std::function<std::optional<WorkflowRecord>(const QString& workflowID)> fetchWorkflowByID;
    std::function<std::optional<WorkflowRecord>(const QString& title)> fetchWorkflowByTitle;
    std::shared_ptr<const WorkflowRunners> runners;
    // Adds one to the count of started runs.
    std::function<void()> countRun;
    // The shared URL opener, which adds the empty "ref" query item.
    std::function<bool(const QUrl& url)> openURL;
};
