/*
 * Answers from the application state's list in live use and with a constant no in tests, both
 * without suspending.
 */
#include "TaggerActionsLookup.h"

#include <algorithm>

#include "State/AppState.h"

namespace {

// Effects run on the main thread, where the application state lives.
Concurrency::Task<bool> listedWithTaggerActions(QString workflowID) {
    // Nothing suspends between taking this reference and the end of the scan, so main-thread code
    // cannot change the list meanwhile.
    const auto& workflows = AppState::shared().workflowsWithTaggerActions();
    co_return std::any_of(workflows.begin(), workflows.end(), [&workflowID](const TaggedWorkflow& workflow) {
        return workflow.workflowID == workflowID;
    });
}

Concurrency::Task<bool> never(QString) {
    co_return false;
}

} // namespace

TaggerActionsLookup TaggerActionsLookupKey::liveValue() {
    return {listedWithTaggerActions};
}

TaggerActionsLookup TaggerActionsLookupKey::testValue() {
    return {never};
}
