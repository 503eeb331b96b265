#pragma once

#include <vector>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DesktopUI/ListModels/KeyedListModel.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

// One workflow that still holds the legacy Tagger action.
struct TaggerActionRemovalRow {
    // The workflow's id.
    QString key;
    QString title;

    bool operator==(const TaggerActionRemovalRow&) const = default;
};

// The workflows that still hold the legacy Tagger action, as the shared application state lists them, and
// opening one of them in the Shortcuts editor. A change of the state updates only the rows that changed,
// so a list view keeps the rows it has made. Main thread.
class TaggerActionRemovalModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

public:
    enum Role { workflowIDRole = Qt::UserRole + 1, titleRole };

    // Workflows are looked up, and opened in the editor, through the dependencies.
    explicit TaggerActionRemovalModel(ShortcutsWorkflowDependencies workflows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Opens the workflow in the Shortcuts editor; nothing for one that is gone since the list was made.
    Q_INVOKABLE void open(const QString& workflowID) const;

private:
    void followState();

    ShortcutsWorkflowDependencies m_workflows;
    std::vector<TaggerActionRemovalRow> m_rows;
};
