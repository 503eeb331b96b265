#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "Database/DatabaseRow.h"

// One tag row joined with its workflow's current title from the attached Shortcuts database. Read only.
struct JoinedTaggedWorkflow {
    qint64 id = 0;
    QString workflowID;
    qint64 workflowPK = 0;
    std::optional<QString> targetBundleID;
    std::optional<QString> submenu;
    // The workflow's ZNAME, selected as "title"; a NULL title fails the read.
    QString title;
    QDateTime createdAt;
    QDateTime updatedAt;

    static JoinedTaggedWorkflow fromRow(const DatabaseRow& row);

    bool operator==(const JoinedTaggedWorkflow& other) const = default;
};

size_t qHash(const JoinedTaggedWorkflow& workflow, size_t seed = 0);
