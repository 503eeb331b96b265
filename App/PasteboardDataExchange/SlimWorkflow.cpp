/*
 * Reduces tagged workflows to identifier and title, and sorts them by a key computed once per
 * title.
 */
#include "SlimWorkflow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QByteArray>

SlimWorkflow SlimWorkflow::from(const TaggedWorkflow& workflow) {
    return {workflow.workflowID, workflow.fullTitle()};
}

QList<SlimWorkflow> SlimWorkflow::sortedList(const QList<TaggedWorkflow>& workflows) {
    // UTF-8 bytes order like code points; UTF-16 units would put characters beyond U+FFFF before U+E000.
    std::vector<std::pair<QByteArray, SlimWorkflow>> keyed;
    keyed.reserve(workflows.size());
    for (const TaggedWorkflow& workflow : workflows) {
        SlimWorkflow slim = from(workflow);
        // `std::move` is only a cast, so the key is computed from an intact title. Only the key is
        // normalized; the title keeps its own spelling.
        keyed.emplace_back(slim.fullTitle.normalized(QString::NormalizationForm_C).toUtf8(), std::move(slim));
    }
    // Workflows with equal keys stay in the order in which they came in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    QList<SlimWorkflow> sorted;
    sorted.reserve(workflows.size());
    for (auto& entry : keyed) {
        sorted.append(std::move(entry.second));
    }
    return sorted;
}
