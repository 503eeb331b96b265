/*
 * A check clears the notice and starts a cancellable effect, whose answer comes back as a second
 * action carrying the workflow it was asked about. Cancellation drops replaced checks, and the
 * identifier comparison drops answers that outlived a change of workflow.
 */
#include "TaggerActionNoticeFeature.h"

#include "Concurrency/Task.h"
#include "Reducer/Dependency.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/TaggerActionNotice/TaggerActionsLookup.h"

namespace TaggerActionNoticeFeature {

namespace {

// Takes its arguments by value, so the coroutine keeps its own copies while it is suspended.
Concurrency::Task<void> check(TaggerActionsLookup lookup, QString workflowID, Reducer::Send<Action> send) {
    const bool found = co_await lookup.containsTaggerActions(workflowID);
    if (!Concurrency::isCancelled()) {
        send(TaggerActionsDetected{workflowID, found});
    }
}

} // namespace

Reducer::Effect<Action> reduce(State& state, const Action& action) {
    if (const auto* detected = std::get_if<TaggerActionsDetected>(&action)) {
        if (detected->workflowID == state.workflowID) {
            state.hasTaggerActions = detected->hasTaggerActions;
        }
        return Reducer::Effect<Action>::none();
    }
    // The old answer goes at once, so it is not shown while the new check runs.
    state.hasTaggerActions = false;
    return Reducer::Effect<Action>::run([lookup = Reducer::dependency<TaggerActionsLookupKey>(),
                                         workflowID = state.workflowID](Reducer::Send<Action> send) {
               return check(lookup, workflowID, send);
           })
        // A new check replaces the one still running.
        .cancellable(CancelID::checkForTaggerActions, true);
}

} // namespace TaggerActionNoticeFeature
