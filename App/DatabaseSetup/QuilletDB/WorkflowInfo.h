#pragma once

#include <QString>

// A workflow of the Shortcuts database as the tag editor looks it up: its primary key and its name.
struct WorkflowInfo {
    qint64 workflowPK = 0;
    QString name;

    bool operator==(const WorkflowInfo& other) const = default;
};
