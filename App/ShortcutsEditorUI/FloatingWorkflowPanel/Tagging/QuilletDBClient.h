#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "DatabaseSetup/QuilletDB/WorkflowInfo.h"
#include "DatabaseSetup/QuilletDB/WorkflowTag.h"

// The tag database as the tag editor uses it. Each operation is called on the main thread;
// a failing one throws ErrorException (connectionFailed without folder access, SQLite's errors as they
// are).
struct QuilletDBClient {
    std::function<std::optional<WorkflowInfo>(const QString& workflowID)> getWorkflowInfo;
    // Answers the read of the workflow's tags, which may run on any thread and throws as the others do.
    std::function<std::function<std::vector<WorkflowTag>()>(const QString& workflowID)> getWorkflowTags;
    std::function<bool(const QString& workflowID, const std::optional<QString>& targetBundleID,
                       const std::optional<QString>& submenu)>
        workflowTagExists;
    std::function<WorkflowTag(const WorkflowTag& tag)> createWorkflowTag;
    // Answers the deletion of the row with that id, which may run on any thread and throws as the others do;
    // once it has run, workflowTagDeleted tells the menu and the export, on the main thread.
    std::function<std::function<void()>(qint64 id)> deleteWorkflowTag;
    std::function<void(qint64 id)> workflowTagDeleted;
    // Whether the tags can only be read now (the tag database cannot be written); asked once a read has
    // opened the database.
    std::function<bool()> isReadOnly;
};

// Live and preview: the shared tag database at the moment of each call. Test: fixed samples that touch no
// file ("test-workflow" is workflow 1, "Test Workflow"; a created tag comes back as id 999; writable).
struct QuilletDBClientKey {
    using Value = QuilletDBClient;
    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue();
};
