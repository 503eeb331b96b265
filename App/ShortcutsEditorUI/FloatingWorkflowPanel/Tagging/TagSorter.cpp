/*
 * Both sorters share sortedBy() and differ only in the key they give each tag, a group flag and a
 * text. It computes the keys, sorts indexes by them and then moves the tags into that order, so
 * the tags themselves are not touched during comparison.
 */
#include "TagSorter.h"

#include <algorithm>
#include <numeric>

#include <QString>

#include "Intents/InstalledAppNames.h"
#include "Plinth/StringExtensions/TextOrder.h"

namespace {

// Sorts stably by (group, key): every tag's key is worked out once, not at every comparison.
template <class KeyOf>
std::vector<WorkflowTag> sortedBy(std::vector<WorkflowTag> tags, KeyOf keyOf) {
    std::vector<std::pair<bool, QString>> keys;
    keys.reserve(tags.size());
    for (const WorkflowTag& tag : tags) {
        auto [group, text] = keyOf(tag);
        // A composed and a decomposed "É" look the same, and without this step they would sort
        // apart.
        keys.emplace_back(group, text.normalized(QString::NormalizationForm_C));
    }
    std::vector<size_t> order(tags.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys](size_t left, size_t right) {
        if (keys[left].first != keys[right].first) {
            // The flags differ here, so returning the left one puts the true group first.
            return keys[left].first;
        }
        return compareCodePoints(keys[left].second, keys[right].second) < 0;
    });
    std::vector<WorkflowTag> sorted;
    sorted.reserve(tags.size());
    for (const size_t index : order) {
        // Each index occurs once in the order, so no tag is moved from twice.
        sorted.push_back(std::move(tags[index]));
    }
    return sorted;
}

} // namespace

TagSorter TagSorterKey::liveValue() {
    return {[](std::vector<WorkflowTag> tags) {
        // One set of names serves the whole sort, so the keys of one list all come from the same
        // names.
        const InstalledAppNames names = InstalledAppNames::current();
        return sortedBy(std::move(tags), [&names](const WorkflowTag& tag) {
            return std::pair(tag.isGlobal(), tag.targetAppName(names));
        });
    }};
}

TagSorter TagSorterKey::testValue() {
    return {[](std::vector<WorkflowTag> tags) {
        // The same flag for every tag leaves the order to the identifier alone.
        return sortedBy(std::move(tags),
                        [](const WorkflowTag& tag) { return std::pair(false, tag.workflowID); });
    }};
}
