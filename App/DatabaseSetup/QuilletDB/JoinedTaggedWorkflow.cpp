/*
 * Builds a joined tag row from named columns and hashes it over the same eight fields that
 * equality compares, so equal rows hash alike.
 */
#include "JoinedTaggedWorkflow.h"

#include <QHashFunctions>

JoinedTaggedWorkflow JoinedTaggedWorkflow::fromRow(const DatabaseRow& row) {
    return JoinedTaggedWorkflow{row.integer("id"),           row.text("workflow_id"),
                                row.integer("workflow_pk"),  row.optionalText("target_bundle_id"),
                                row.optionalText("submenu"), row.text("title"),
                                row.date("created_at"),      row.date("updated_at")};
}

size_t qHash(const JoinedTaggedWorkflow& workflow, size_t seed) {
    // Mixes in whether a value is present, so that an absent target and an empty one, which are
    // unequal, feed different input to the hash.
    const auto optionalHash = [](const std::optional<QString>& value, size_t valueSeed) {
        return value ? qHashMulti(valueSeed, true, *value) : qHash(false, valueSeed);
    };
    return qHashMulti(seed, workflow.id, workflow.workflowID, workflow.workflowPK,
                      optionalHash(workflow.targetBundleID, seed), optionalHash(workflow.submenu, seed),
                      workflow.title, workflow.createdAt, workflow.updatedAt);
}
