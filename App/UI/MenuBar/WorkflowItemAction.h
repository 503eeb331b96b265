#pragma once

#include <memory>

#include <QString>

#include "Platform/System/ModifierKeys.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

// What choosing a workflow in the menu does. The workflow is looked up again, since it may have been
// deleted since the menu was built (then nothing happens); with Shift held it opens in the Shortcuts
// editor, otherwise its run starts in a following main-thread task, which counts it. Main thread.
class WorkflowItemAction {
public:
    WorkflowItemAction(ShortcutsWorkflowDependencies dependencies,
                       std::shared_ptr<const Platform::System::ModifierKeys> modifierKeys);

    void operator()(const QString& workflowID) const;

private:
    std::shared_ptr<const ShortcutsWorkflowDependencies> m_dependencies;
    std::shared_ptr<const Platform::System::ModifierKeys> m_modifierKeys;
};
