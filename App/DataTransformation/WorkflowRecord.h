#pragma once

#include <QString>

// One workflow of the Shortcuts app, found by identifier or title, for running or opening it.
struct WorkflowRecord {
    qint64 id = 0;      // Z_PK
    QString title;      // ZNAME
    QString workflowID; // ZWORKFLOWID

    bool operator==(const WorkflowRecord& other) const = default;
};
