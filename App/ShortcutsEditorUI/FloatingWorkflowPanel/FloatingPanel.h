/*
 * Adapts the two child features to one shape, State, Action and a static reduce plus helpers that
 * build a child's values from a workflow ID, so that FloatingPanelFeature::Of can take them as
 * template arguments.
 */
#pragma once

#include <QString>

#include "Reducer/Effect.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelFeature.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/TaggerActionNotice/TaggerActionNoticeFeature.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/WorkflowTaggingFeature.h"

// The floating panel's root feature over its real children: the tag editor and the legacy-action notice.
namespace FloatingPanel {

struct Tagging {
    using State = WorkflowTaggingFeature::State;
    using Action = WorkflowTaggingFeature::Action;
    static Reducer::Effect<Action> reduce(State& state, const Action& action) {
        return WorkflowTaggingFeature::reduce(state, action);
    }
    // Only builds the action; nothing loads until it is passed to reduce.
    static Action loadInitialData(const QString& workflowID) {
        return WorkflowTaggingFeature::LoadInitialData{workflowID};
    }
};

struct Notice {
    using State = TaggerActionNoticeFeature::State;
    using Action = TaggerActionNoticeFeature::Action;
    static Reducer::Effect<Action> reduce(State& state, const Action& action) {
        return TaggerActionNoticeFeature::reduce(state, action);
    }
    // Filled by position, so it depends on the order of the fields in
    // TaggerActionNoticeFeature::State.
    static State stateFor(const QString& workflowID) { return {false, workflowID}; }
    static Action checkForTaggerActions() { return TaggerActionNoticeFeature::CheckForTaggerActions{}; }
};

using Feature = FloatingPanelFeature::Of<Tagging, Notice>;
using State = Feature::State;
using Action = Feature::Action;

} // namespace FloatingPanel
