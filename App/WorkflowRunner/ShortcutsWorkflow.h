#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QUrl>

#include "Plinth/CustomProtocols/Error.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

// One workflow of the user's Shortcuts library, found by identifier or title, to run or to open in the
// editor. Built anew for each use; copyable.
class ShortcutsWorkflow {
public:
    // None when no workflow has the identifier (or the title, exactly), or the database cannot be read.
    static std::optional<ShortcutsWorkflow> withWorkflowID(const QString& workflowID,
                                                           const ShortcutsWorkflowDependencies& dependencies);
    static std::optional<ShortcutsWorkflow> withTitle(const QString& title,
                                                      const ShortcutsWorkflowDependencies& dependencies);

    // The identifier stored in the found row, not the text searched with.
    const QString& workflowID() const { return m_workflowID; }

    // Starts a run with the runner the settings choose now and returns at once; the reason when it cannot
    // start (its input file cannot be written, or the tool cannot be started).
    std::optional<Error> execute(const std::optional<QString>& input) const { return m_execute(input); }
    // Starts a run and counts it, whether or not it later fails or starts at all; the reason when it cannot
    // start. Main thread.
    std::optional<Error> run(const std::optional<QString>& input) const;
    // Opens the workflow in the Shortcuts editor. Main thread.
    void openEditor() const { m_openEditor(); }

    // "shortcuts://open-shortcut?id=<identifier, percent-encoded>".
    static QUrl editorURL(const QString& workflowID);

private:
    ShortcutsWorkflow(const WorkflowRecord& record, const ShortcutsWorkflowDependencies& dependencies);
    static std::optional<ShortcutsWorkflow> found(const std::optional<WorkflowRecord>& record,
                                                  const ShortcutsWorkflowDependencies& dependencies);

    QString m_workflowID;
    std::function<std::optional<Error>(const std::optional<QString>&)> m_execute;
    std::function<void()> m_openEditor;
    std::function<void()> m_countRun;
};
