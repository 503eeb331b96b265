#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "DataTransformation/WorkflowAction.h"

// One workflow with its stored actions and modification date, read to find legacy Tagger actions.
// Identity is the primary key plus a hash of the action bytes, so a re-read after the actions changed
// is a different record.
struct CompositeWorkflowRecord {
    qint64 id = 0;
    QByteArray data;
    size_t dataHashValue = 0;
    QDateTime modifiedAt;
    QString title;
    QString workflowID;
    QList<WorkflowAction> workflowActions;
    bool isTagged = false;

    // Builds the record from the columns Z_PK, ZDATA, ZMODIFICATIONDATE (seconds since 2001-01-01 UTC),
    // ZNAME and ZWORKFLOWID, decoding the actions; undecodable bytes give no actions.
    static CompositeWorkflowRecord fromColumns(qint64 id, QByteArray data, double modificationSeconds,
                                               QString title, QString workflowID);

    QString identity() const;
    bool operator==(const CompositeWorkflowRecord& other) const;
};

size_t qHash(const CompositeWorkflowRecord& record, size_t seed = 0);
