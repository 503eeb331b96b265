#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "Concurrency/RearmingObservation.h"
#include "DataTransformation/CompositeWorkflowRecord.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "DataTransformation/WorkflowRecord.h"
#include "Database/DatabaseQueue.h"

class ShortcutsFolderWatcher;

// The reader of the Shortcuts app's database, "Library/Shortcuts/Shortcuts.sqlite" in the home folder,
// which Quillet never writes. One read-only queue is opened on first use, through the folder access, and
// kept for the process. After every change of the Shortcuts folder that the watcher reports, the list of
// workflows that still hold the legacy Tagger action is read again. Main thread only.
class ShortcutsDB : public QObject {
    Q_OBJECT

public:
    // Created on first request (creating the shared watcher too), then kept for the process.
    static ShortcutsDB& shared();
    // Drops the shared instance and its queue; the next request creates a fresh one.
    static void resetSharedForTesting();

    ~ShortcutsDB() override;

    // The open queue, opening it first when needed; none (and the reason logged) when folder access cannot be
    // proven or the database cannot be opened. The next use tries again.
    std::shared_ptr<DatabaseQueue> dbQueue();

    // The workflow with that identifier, or with that title (the lowest primary key when titles repeat);
    // none when there is none or it cannot be read.
    std::optional<WorkflowRecord> fetchWorkflowByID(const QString& workflowID);
    std::optional<WorkflowRecord> fetchWorkflowByTitle(const QString& title);

    // Inside a read of the queue: every workflow that has action data and was modified at or after `since`,
    // most recently modified first. Throws the read's error.
    static QList<CompositeWorkflowRecord> fetchWorkflowRecords(DatabaseConnection& db,
                                                               const QDateTime& since);
    // The statement fetchWorkflowRecords() runs, with the cutoff written into its text.
    static QString workflowRecordsStatement(const QDateTime& since);
    // Inside a read of the queue: the workflows that hold the legacy Tagger action, most recently modified
    // first, each once. Only action lists holding the action's identifier as text are decoded. Throws the
    // read's error.
    static QList<TaggedWorkflow> fetchWorkflowsWithTaggerActions(DatabaseConnection& db);
    // The platform's earliest date, 0001-01-01 in the calendar of its time: before every stored date.
    static QDateTime distantPast();

    // Reads the library again and publishes the workflows holding the legacy Tagger action in the shared
    // application state; a failed read keeps the list published before.
    void updateWorkflowLists();

private:
    ShortcutsDB();

    std::optional<WorkflowRecord> fetchWorkflow(const QString& sql, const QString& argument);
    // The records statement with a further condition after the cutoff's.
    static QString recordsStatement(const QDateTime& since, const QString& condition);

    ShortcutsFolderWatcher& m_folderWatcher;
    std::shared_ptr<DatabaseQueue> m_dbQueue;
    const QString m_shortcutsDatabasePath;
    Concurrency::RearmingObservation m_changeObservation;
};
