/*
 * Presents the panel's store to QML: each notifyOnChange pairs a reading of the state with a
 * signal, and the getters read the store afresh, so no copy is kept here that could fall behind.
 * The run link is the exception, a child with its own store that is rebuilt when the workflow
 * changes. The state starts to follow the editor once startObservingInspectorState has sent its
 * action.
 */
#include "FloatingPanelModel.h"

#include "Plinth/StringExtensions/StringExtensions.h"
#include "Reducer/ScopedStore.h"
#include "Reducer/Store.h"

using namespace FloatingPanel;

namespace {

// Another program sets the title; the panel's heading never needs more.
constexpr qsizetype longestShownTitle = 200;

} // namespace

// The parameter has been moved into the base class by the time the tagging model is made, so its
// scope is taken from this->store().
FloatingPanelModel::FloatingPanelModel(std::shared_ptr<Store> store,
                                       Reducer::DependencyValues runLinkDependencies, QObject* parent)
    : StoreAdaptor(std::move(store), parent)
    , m_runLinkDependencies(std::move(runLinkDependencies))
    , m_workflowTagging(new WorkflowTaggingModel(
          Reducer::scope<Action, WorkflowTaggingFeature::Action>(this->store(), &State::workflowTagging),
          this)) {
    // The run link follows the workflow before the views that show it hear of the new one.
    connect(this, &FloatingPanelModel::workflowIDChanged, this, &FloatingPanelModel::followWorkflow);
    notifyOnChange(&State::currentWorkflowID, &FloatingPanelModel::workflowIDChanged);
    notifyOnChange(&State::displayTitle, &FloatingPanelModel::displayTitleChanged);
    notifyOnChange(&State::inspectorStatus, &FloatingPanelModel::inspectorStatusChanged);
    notifyOnChange(&FloatingPanelModel::showsWorkflowSectionOf,
                   &FloatingPanelModel::showsWorkflowSectionChanged);
    notifyOnChange(&FloatingPanelModel::showsTaggerActionNoticeOf,
                   &FloatingPanelModel::showsTaggerActionNoticeChanged);
    // A store handed in with a workflow already set gets its link here, without waiting for a
    // change; with none set this returns at once.
    followWorkflow();
}

QString FloatingPanelModel::displayTitle() const {
    return displayableLine(state().displayTitle(), longestShownTitle);
}

FloatingPanelModel* FloatingPanelModel::makeLive(QObject* parent, EditorWorkflowClient editor) {
    // The editor override reaches the panel's store alone; the run links get default dependencies.
    return new FloatingPanelModel(
        std::make_shared<Reducer::Store<State, Action>>(
            State{}, Feature::reducer(),
            Reducer::withDependencies([editor = std::move(editor)](Reducer::DependencyValues& values) {
                values.set<EditorWorkflowClientKey>(editor);
            })),
        Reducer::DependencyValues(), parent);
}

QColor FloatingPanelModel::statusColor(const ShortcutsInspectorStatus& status) {
    switch (status.kind) {
    case ShortcutsInspectorStatus::Kind::idle:
        return QColor(0x8e, 0x8e, 0x93);
    case ShortcutsInspectorStatus::Kind::monitoring:
        return QColor(0x34, 0xc7, 0x59);
    case ShortcutsInspectorStatus::Kind::permissionDenied:
        return QColor(0xff, 0x3b, 0x30);
    // Leaves the switch for the orange below, which also covers a value outside the enumerators,
    // so there is always a colour to return.
    case ShortcutsInspectorStatus::Kind::error:
        break;
    }
    return QColor(0xff, 0x95, 0x00);
}

// Both are needed: a snapshot sets the workflow before the action that creates the tagging state
// is handled, and the section must not show without its contents in between.
bool FloatingPanelModel::showsWorkflowSectionOf(const State& state) {
    return state.isEditingWorkflow() && state.workflowTagging.has_value();
}

bool FloatingPanelModel::showsTaggerActionNoticeOf(const State& state) {
    return state.taggerActionNotice && state.taggerActionNotice->hasTaggerActions;
}

bool FloatingPanelModel::showsWorkflowSection() const {
    return showsWorkflowSectionOf(state());
}

bool FloatingPanelModel::showsTaggerActionNotice() const {
    return showsTaggerActionNoticeOf(state());
}

void FloatingPanelModel::startObservingInspectorState() {
    send(FloatingPanelFeature::StartObservingInspectorState{});
}

// One run link per workflow, as the view shows one section per workflow. Without a workflow the section
// goes and the last link stays until the next workflow replaces it.
void FloatingPanelModel::followWorkflow() {
    const auto& workflowID = state().currentWorkflowID;
    // Going from workflow A to none and back to A keeps A's link; going on to B replaces it.
    if (!workflowID || (m_runWorkflowLink && m_runWorkflowLink->state().workflowID == *workflowID)) {
        return;
    }
    // The old link lives until control is back in the event loop, so a view bound to it can first
    // change over on the signal below.
    if (m_runWorkflowLink) {
        m_runWorkflowLink->deleteLater();
    }
    m_runWorkflowLink = new RunWorkflowLinkModel(
        std::make_shared<Reducer::Store<RunWorkflowLinkFeature::State, RunWorkflowLinkFeature::Action>>(
            RunWorkflowLinkFeature::State{*workflowID, false}, &RunWorkflowLinkFeature::reduce,
            m_runLinkDependencies),
        this);
    emit runWorkflowLinkChanged();
}
