#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QVariant>

#include "DataTransformation/CompositeWorkflowRecord.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "DataTransformation/WorkflowAction.h"

// Decodes the Shortcuts app's stored action lists and finds the workflows that still hold the legacy
// Tagger action. Stateless; safe on any thread. Failures only show as skipped actions or absent lists, and a
// list that is not a readable property list in a log line.
class Transformer {
public:
    // The actions of a stored list (a property list whose root is a list of dictionaries), or nothing
    // when the bytes are unusable. Actions that do not decode are skipped. The log line of a list that
    // cannot be read names its workflow, as `workflow` describes it.
    static std::optional<QList<WorkflowAction>> decodeWorkflowActions(const QByteArray& data,
                                                                      const QString& workflow);
    static std::optional<WorkflowAction> decodeWorkflowAction(const QVariantMap& dictionary);

    // The value with bytes turned into Base64 text and dates into ISO 8601 UTC text without fraction,
    // nested containers included.
    static QVariant jsonCompatibleValue(const QVariant& value);

    // The tagged records as global TaggedWorkflows without submenu, each workflow once, in input order.
    static QList<TaggedWorkflow>
    extractWorkflowsWithTaggerActions(const QList<CompositeWorkflowRecord>& records);
};
