#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "DataTransformation/TaggedWorkflow.h"

// What the export store reads from the rest of the application, wired once at start-up.
struct DataExportDependencies {
    struct FrontmostApplication {
        QString bundleID;
        QString name;
    };

    // Whether access to the Shortcuts folder is granted; without it nothing is exported.
    std::function<bool()> isFolderAccessGranted;
    // The application in front, its identifier lower-cased.
    std::function<FrontmostApplication()> frontmostApplication;
    // The tag queries; none when a query failed, so that a failure is never taken for an empty list.
    std::function<std::optional<QList<TaggedWorkflow>>(const QString& bundleID)> workflowsFor;
    std::function<std::optional<QList<TaggedWorkflow>>()> globalWorkflows;
};
