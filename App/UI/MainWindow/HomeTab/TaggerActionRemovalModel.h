#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

// The workflows that still hold the legacy Tagger action, as the shared application state lists them, and
// opening one of them in the Shortcuts editor. Main thread.
class TaggerActionRemovalModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // Each entry: {workflowID, title}, in the state's order.
    Q_PROPERTY(QVariantList workflows READ workflows NOTIFY workflowsChanged)

public:
    // Workflows are looked up, and opened in the editor, through the dependencies.
    explicit TaggerActionRemovalModel(ShortcutsWorkflowDependencies workflows, QObject* parent = nullptr);

    QVariantList workflows() const;
    // Opens the workflow in the Shortcuts editor; nothing for one that is gone since the list was made.
    Q_INVOKABLE void open(const QString& workflowID) const;

signals:
    void workflowsChanged();

private:
    ShortcutsWorkflowDependencies m_workflows;
};
