#pragma once

#include <optional>
#include <variant>

#include <QString>

#include "Concurrency/Task.h"
#include "Reducer/Dependency.h"
#include "Reducer/Effect.h"
#include "Reducer/IfLet.h"
#include "Reducer/Reduce.h"
#include "Reducer/Send.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/ShortcutsInspectorStateClient.h"
#include "ShortcutsEditorUI/Inspector/InspectorSnapshot.h"

// The floating panel's root feature: it mirrors the editor companion's state and keeps the panel's two
// children, the tag editor and the legacy-action notice, present exactly while a workflow is edited,
// starting both for each workflow the focused editor window shows.
namespace FloatingPanelFeature {

struct InspectorStateChanged {
    InspectorSnapshot snapshot;
    bool operator==(const InspectorStateChanged&) const = default;
};
struct InitializeWorkflowTagging {
    QString workflowID;
    bool operator==(const InitializeWorkflowTagging&) const = default;
};
struct StartObservingInspectorState {
    bool operator==(const StartObservingInspectorState&) const = default;
};
struct CleanupWorkflowTagging {
    bool operator==(const CleanupWorkflowTagging&) const = default;
};

// Over the two child features, each described by a type with:
//   Tagging: State (fresh by value-initialisation), Action, reduce, loadInitialData(workflowID) -> Action
//   Notice:  State, Action, reduce, stateFor(workflowID) -> State, checkForTaggerActions() -> Action
template <class Tagging, class Notice>
struct Of {
    using TaggingState = typename Tagging::State;
    using TaggingAction = typename Tagging::Action;
    using NoticeState = typename Notice::State;
    using NoticeAction = typename Notice::Action;

    struct State {
        ShortcutsInspectorStatus inspectorStatus = ShortcutsInspectorStatus::idle();
        std::optional<QString> currentWorkflowID;
        QString currentWindowTitle;
        std::optional<TaggingState> workflowTagging;
        std::optional<NoticeState> taggerActionNotice;
        // The observation runs once, however often the panel appears.
        bool isObservingInspectorState = false;

        bool isEditingWorkflow() const {
            return inspectorStatus == ShortcutsInspectorStatus::monitoring() && currentWorkflowID.has_value();
        }
        QString displayTitle() const {
            return currentWindowTitle.isEmpty() ? QStringLiteral("Shortcuts") : currentWindowTitle;
        }
        bool operator==(const State&) const = default;
    };

    using Action = std::variant<InspectorStateChanged, TaggingAction, NoticeAction, InitializeWorkflowTagging,
                                StartObservingInspectorState, CleanupWorkflowTagging>;
    using Effect = Reducer::Effect<Action>;

    // The core, then the tag editor attached under workflowTagging, then the notice under
    // taggerActionNotice: a child's action reaches the child first, and only while it is present.
    static Reducer::Reduce<State, Action> reducer() {
        auto withTagging =
            Reducer::ifLet<Action, TaggingAction>(&core, &State::workflowTagging, &Tagging::reduce);
        return Reducer::ifLet<Action, NoticeAction>(std::move(withTagging), &State::taggerActionNotice,
                                                    &Notice::reduce);
    }

    static Effect core(State& state, const Action& action) {
        if (const auto* changed = std::get_if<InspectorStateChanged>(&action)) {
            return inspectorStateChanged(state, changed->snapshot);
        }
        if (const auto* initialize = std::get_if<InitializeWorkflowTagging>(&action)) {
            if (!state.workflowTagging) {
                state.workflowTagging = TaggingState{};
            }
            state.taggerActionNotice = Notice::stateFor(initialize->workflowID);
            return Effect::merge(Effect::send(Tagging::loadInitialData(initialize->workflowID)),
                                 Effect::send(Notice::checkForTaggerActions()));
        }
        if (std::holds_alternative<CleanupWorkflowTagging>(action)) {
            state.workflowTagging.reset();
            state.taggerActionNotice.reset();
            return Effect::none();
        }
        if (std::holds_alternative<StartObservingInspectorState>(action)) {
            if (state.isObservingInspectorState) {
                return Effect::none();
            }
            state.isObservingInspectorState = true;
            return observeInspectorState(Reducer::dependency<ShortcutsInspectorStateKey>());
        }
        // The children's own actions: nothing here.
        return Effect::none();
    }

private:
    static Effect inspectorStateChanged(State& state, const InspectorSnapshot& snapshot) {
        const ShortcutsInspectorStatus previous = state.inspectorStatus;
        state.inspectorStatus = snapshot.status;
        state.currentWindowTitle = snapshot.windowTitle;
        const bool workflowChanged = snapshot.workflowID != state.currentWorkflowID;
        if (workflowChanged) {
            state.currentWorkflowID = snapshot.workflowID;
        }
        const auto monitoring = ShortcutsInspectorStatus::monitoring();
        if (!snapshot.workflowID || snapshot.status != monitoring) {
            return Effect::send(CleanupWorkflowTagging{});
        }
        if (workflowChanged || (previous != monitoring && !state.workflowTagging)) {
            return Effect::send(InitializeWorkflowTagging{*snapshot.workflowID});
        }
        return Effect::none();
    }

    // The state as it is, then every snapshot the stream yields; it runs as long as the store.
    static Effect observeInspectorState(ShortcutsInspectorStateClient client) {
        return Effect::run([client](Reducer::Send<Action> send) -> Concurrency::Task<void> {
            send(InspectorStateChanged{{client.status(), client.activeShortcutsWindowIdentifier(),
                                        client.activeShortcutsWindowTitle()}});
            const auto stream = client.stateChanges();
            while (auto snapshot = co_await stream.next()) {
                if (Concurrency::isCancelled()) {
                    co_return;
                }
                send(InspectorStateChanged{*snapshot});
            }
        });
    }
};

} // namespace FloatingPanelFeature
