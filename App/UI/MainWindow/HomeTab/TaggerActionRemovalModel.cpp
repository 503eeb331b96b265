#include "TaggerActionRemovalModel.h"

#include "State/AppState.h"
#include "WorkflowRunner/ShortcutsWorkflow.h"

TaggerActionRemovalModel::TaggerActionRemovalModel(ShortcutsWorkflowDependencies workflows, QObject* parent)
    : QObject(parent)
    , m_workflows(std::move(workflows)) {
    connect(&AppState::shared(), &AppState::workflowsWithTaggerActionsChanged, this,
            &TaggerActionRemovalModel::workflowsChanged);
}

QVariantList TaggerActionRemovalModel::workflows() const {
    QVariantList entries;
    for (const TaggedWorkflow& workflow : AppState::shared().workflowsWithTaggerActions()) {
        entries.append(QVariantMap{{QStringLiteral("workflowID"), workflow.workflowID},
                                   {QStringLiteral("title"), workflow.title}});
    }
    return entries;
}

void TaggerActionRemovalModel::open(const QString& workflowID) const {
    if (const auto workflow = ShortcutsWorkflow::withWorkflowID(workflowID, m_workflows)) {
        workflow->openEditor();
    }
}
