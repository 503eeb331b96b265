/*
 * Fetches the workflow before looking at the modifier keys, so an identifier that finds nothing
 * ends the call with neither an editor nor a run.
 */
#include "WorkflowItemAction.h"

#include "Concurrency/MainThread.h"
#include "WorkflowRunner/ShortcutsWorkflow.h"

using Platform::System::ModifierFlag;

WorkflowItemAction::WorkflowItemAction(ShortcutsWorkflowDependencies dependencies,
                                       std::shared_ptr<const Platform::System::ModifierKeys> modifierKeys)
    : m_dependencies(std::make_shared<const ShortcutsWorkflowDependencies>(std::move(dependencies)))
    , m_modifierKeys(std::move(modifierKeys)) {}

void WorkflowItemAction::operator()(const QString& workflowID) const {
    const auto workflow = ShortcutsWorkflow::withWorkflowID(workflowID, *m_dependencies);
    if (!workflow) {
        return;
    }
    // The keys are read when the item is chosen, so Shift counts if held at that moment, not when
    // the menu opened.
    if (m_modifierKeys->currentFlags().testFlag(ModifierFlag::Shift)) {
        workflow->openEditor();
        return;
    }
    // The menu does not wait for the run.
    Concurrency::mainThreadTask([workflow = *workflow] { workflow.run(std::nullopt); });
}
