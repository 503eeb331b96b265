/*
 * Fills a record from the columns of one workflow and settles when two records are equal. Equality
 * and qHash both go through identity(), so equal records hash alike, as QSet and QHash require.
 */
#include "CompositeWorkflowRecord.h"

#include <cmath>

#include <QHash>
#include <QTimeZone>

#include "DataTransformation/Transformer.h"

CompositeWorkflowRecord CompositeWorkflowRecord::fromColumns(qint64 id, QByteArray data,
                                                             double modificationSeconds, QString title,
                                                             QString workflowID) {
    static const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    CompositeWorkflowRecord record;
    record.id = id;
    // Has to come before the move below, which takes the bytes out of the parameter.
    record.dataHashValue = qHash(data);
    record.data = std::move(data);
    // Rounded to whole milliseconds: 1.5 gives 2001-01-01 00:00:01.500 UTC.
    record.modifiedAt =
        referenceDate.addMSecs(static_cast<qint64>(std::llround(modificationSeconds * 1000.0)));
    record.title = std::move(title);
    record.workflowID = std::move(workflowID);
    record.workflowActions =
        Transformer::decodeWorkflowActions(
            record.data, QStringLiteral("workflow \"%1\" (primary key %2)").arg(record.title).arg(record.id))
            .value_or(QList<WorkflowAction>());
    record.isTagged = std::any_of(
        record.workflowActions.cbegin(), record.workflowActions.cend(), [](const WorkflowAction& action) {
            return action.actionIdentifier == WorkflowAction::taggerActionIdentifier();
        });
    return record;
}

QString CompositeWorkflowRecord::identity() const {
    // The cast can make the hash negative: id 7 with a hash of -1 gives "7--1". A changed title or
    // date leaves the identity as it was.
    return QStringLiteral("%1-%2").arg(id).arg(static_cast<qint64>(dataHashValue));
}

bool CompositeWorkflowRecord::operator==(const CompositeWorkflowRecord& other) const {
    return identity() == other.identity();
}

size_t qHash(const CompositeWorkflowRecord& record, size_t seed) {
    return qHash(record.identity(), seed);
}
