#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Concurrency/Task.h"
#include "DataTransformation/CompositeWorkflowRecord.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "DataTransformation/WorkflowRecord.h"
#include "Database/DatabaseFileState.h"
#include "Database/DatabaseQueue.h"
#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/Result.h"

// The reader of the Shortcuts app's database, "Library/Shortcuts/Shortcuts.sqlite" in the home folder,
// which Quillet never writes. One read-only queue is opened on first use, through the folder access, and
// kept until the file at that path is replaced. A row that cannot be decoded is skipped with a warning
// naming its primary key. Main thread only.
class ShortcutsDB : public QObject {
    Q_OBJECT

public:
    // Created on first request, then kept for the process.
    static ShortcutsDB& shared();
    // Drops the shared instance and its queue; the next request creates a fresh one.
    static void resetSharedForTesting();

    ~ShortcutsDB() override;

    // The open queue, opening it first when needed; none (and the reason logged) when folder access cannot be
    // proven or the database cannot be opened. The next use tries again.
    std::shared_ptr<DatabaseQueue> dbQueue();

    // The workflow with that identifier, or with that title (the lowest primary key when titles repeat);
    // none when there is none or the library cannot be read. A matching row that cannot be decoded is
    // skipped with a warning for the next one.
    std::optional<WorkflowRecord> fetchWorkflowByID(const QString& workflowID);
    std::optional<WorkflowRecord> fetchWorkflowByTitle(const QString& title);

    // Inside a read of the queue: every workflow that has action data and was modified at or after `since`,
    // most recently modified first. A row that cannot be decoded is left out and a line naming its
    // primary key is added to `skippedRows`. Throws the read's error.
    static QList<CompositeWorkflowRecord> fetchWorkflowRecords(DatabaseConnection& db, const QDateTime& since,
                                                               QStringList& skippedRows);
    // The statement fetchWorkflowRecords() runs, with the cutoff written into its text.
    static QString workflowRecordsStatement(const QDateTime& since);
    // Inside a read of the queue: the workflows that hold the legacy Tagger action, most recently modified
    // first. Only action lists holding the action's identifier as text are decoded, and each record keeps
    // only its Tagger actions, not its bytes. Rows are skipped as above. Throws the read's error.
    static QList<CompositeWorkflowRecord> fetchTaggerWorkflowRecords(DatabaseConnection& db,
                                                                     QStringList& skippedRows);
    // The platform's earliest date, 0001-01-01 in the calendar of its time: before every stored date.
    static QDateTime distantPast();

    // The workflows holding the legacy Tagger action. The library is read on a worker thread, through a
    // connection of its own, once per change of the library file: callers meanwhile share the read
    // under way, and later ones its result. Throws ErrorException (unableToRead when the library cannot
    // be opened).
    Concurrency::Task<QList<CompositeWorkflowRecord>> taggerWorkflowRecords();

    // Drops the open queue when the file at the library's path is no longer the one it reads.
    void forgetReplacedLibrary();

private:
    ShortcutsDB();

    using Scan = Result<QList<CompositeWorkflowRecord>, Error>;

    std::optional<WorkflowRecord> fetchWorkflow(const QString& sql, const QString& argument);
    Concurrency::Task<QList<CompositeWorkflowRecord>> awaitScan();
    Concurrency::Task<Scan> scanLibrary();
    // The records statement with a further condition after the cutoff's.
    static QString recordsStatement(const QDateTime& since, const QString& condition);

    std::shared_ptr<DatabaseQueue> m_dbQueue;
    DatabaseFileState m_openedFile;
    const QString m_shortcutsDatabasePath;
    // The scan under way or done, the state of the library file it reads, and its number (so that a failed
    // scan is dropped only while no newer one took its place).
    Concurrency::Task<Scan> m_scan;
    DatabaseFileState m_scannedFile;
    quint64 m_scanNumber = 0;
};
