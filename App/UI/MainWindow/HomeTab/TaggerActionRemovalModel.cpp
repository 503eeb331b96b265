/*
 * Mirrors the shared list of tagged workflows into rows for a QML list. On construction and on
 * each change signal, followState() builds the whole list anew and hands it to applyRows() to
 * update m_rows, from which rowCount() and data() answer. open() works from an id, not a row.
 */
#include "TaggerActionRemovalModel.h"

#include "State/AppState.h"
#include "WorkflowRunner/ShortcutsWorkflow.h"

TaggerActionRemovalModel::TaggerActionRemovalModel(ShortcutsWorkflowDependencies workflows, QObject* parent)
    : KeyedListModel(parent)
    , m_workflows(std::move(workflows)) {
    connect(&AppState::shared(), &AppState::workflowsWithTaggerActionsChanged, this,
            &TaggerActionRemovalModel::followState);
    // The signal reports later changes only, so the list as it stands now is taken here.
    followState();
}

void TaggerActionRemovalModel::followState() {
    const QList<TaggedWorkflow>& workflows = AppState::shared().workflowsWithTaggerActions();
    std::vector<TaggerActionRemovalRow> rows;
    rows.reserve(static_cast<size_t>(workflows.size()));
    for (const TaggedWorkflow& workflow : workflows) {
        // The id is the row's key, so a renamed workflow remains the same row with a new title.
        rows.push_back({workflow.workflowID, workflow.title});
    }
    applyRows(m_rows, std::move(rows));
}

int TaggerActionRemovalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TaggerActionRemovalModel::data(const QModelIndex& index, int role) const {
    // Lets through only an in-range index of this model without a parent, so the subscript below
    // needs no check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TaggerActionRemovalRow& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case workflowIDRole:
        return row.key;
    case titleRole:
        return row.title;
    default:
        return {};
    }
}

QHash<int, QByteArray> TaggerActionRemovalModel::roleNames() const {
    return {{workflowIDRole, "workflowID"}, {titleRole, "title"}};
}

void TaggerActionRemovalModel::open(const QString& workflowID) const {
    if (const auto workflow = ShortcutsWorkflow::withWorkflowID(workflowID, m_workflows)) {
        workflow->openEditor();
    }
}
