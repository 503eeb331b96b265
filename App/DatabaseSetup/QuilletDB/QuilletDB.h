#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "Concurrency/ObservedProperty.h"
#include "Database/DatabaseFileState.h"
#include "Database/DatabaseQueue.h"
#include "DatabaseSetup/QuilletDB/WorkflowInfo.h"
#include "DatabaseSetup/QuilletDB/WorkflowTag.h"

// The application's own database of workflow tags, $XDG_DATA_HOME/<app name>/<app name>.sqlite. It is opened
// on first use while access to the Shortcuts folder is granted, with the Shortcuts database attached
// read-only as "shortcuts" so that tag queries can join the workflows' current titles. Every successful
// write, and every change of the library the folder watcher reports, inverts taggedWorkflowsDidChange,
// which the tag lists turn into a reload and an empty export cache. Its connection does not wait for locks
// held by other processes (a locked Shortcuts library fails the statement at once), so no read on the main
// thread stalls. A database that exists but cannot be written (a read-only file or folder) is opened
// read-only: its tags are still read, and writes fail with QuilletDBError::readOnly until it can be written
// again. One that does not exist and cannot be created is stood in for by an empty tag table, refusing writes
// alike. Main thread only.
//
// Operations throw ErrorException: connectionFailed when no queue can be had, and SQLite's own errors
// (DatabaseError, RowDecodingError) as they are.
class QuilletDB : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool taggedWorkflowsDidChange READ taggedWorkflowsDidChange NOTIFY taggedWorkflowsDidChangeChanged)

public:
    static QuilletDB& shared();
    // Drops the shared instance (and its queue); the next request creates a fresh one.
    static void resetSharedForTesting();

    ~QuilletDB() override;

    // The open queue, opening the database first when needed, and again when a database open only for
    // reading can be written now; none without folder access or when opening failed (the next use tries
    // again).
    std::shared_ptr<DatabaseQueue> dbQueue();
    // Forgets the queue and the attachment; the next use of dbQueue() opens the database again.
    void resetDatabaseQueue();
    // Attaches the Shortcuts database to the queue's connection, once per queue. A queue whose attach failed
    // is kept for the user's own tags.
    void attachShortcutsDatabase(DatabaseQueue& queue);
    // After a change of the library: attaches it when the open queue has no attachment yet, or attaches
    // it anew when the file at its path is another one (replaced, or restored after being missing), then
    // tells the tag lists and the export, as after a write, since the titles they join may have changed
    // either way. True when a new attachment was made.
    bool refreshShortcutsAttachment();

    // Inserts the tag and answers the row as stored, with its new id; QuilletDBError::readOnly while the
    // database cannot be written.
    WorkflowTag createWorkflowTag(const WorkflowTag& tag);
    // Deletes the row with that id, if there is one; QuilletDBError::readOnly while the database cannot be
    // written.
    void deleteWorkflowTag(qint64 id);
    // The same deletion, to be made on any thread: the database is opened and checked for writing here, the
    // returned function deletes. Call workflowTagDeleted() on the main thread once it has.
    std::function<void()> workflowTagDeletion(qint64 id);
    // Tells the tag lists and the export of a deletion made through workflowTagDeletion().
    void workflowTagDeleted(qint64 id);

    // The primary key and name of the workflow with that identifier; none when there is no such workflow
    // or its name is NULL.
    std::optional<WorkflowInfo> getWorkflowInfo(const QString& workflowID);
    // Every tag of the workflow, in the order SQLite returns them.
    std::vector<WorkflowTag> getWorkflowTags(const QString& workflowID);
    // The same read, to be made on any thread: the database is opened here, the returned function reads.
    std::function<std::vector<WorkflowTag>()> workflowTagsReader(const QString& workflowID);
    // Whether a tag with exactly these values exists; a none target or submenu matches only NULL, and an
    // empty text only the empty text.
    bool workflowTagExists(const QString& workflowID, const std::optional<QString>& targetBundleID,
                           const std::optional<QString>& submenu);

    // A change flag: its value carries no meaning, only its changes do.
    bool taggedWorkflowsDidChange() const { return m_taggedWorkflowsDidChange.get(); }
    void setTaggedWorkflowsDidChange(bool value);
    // Goes up at every setting of the change flag, every reset of the queue and every new shared instance,
    // for the whole process: an answer read under one count is current while the count stays.
    static quint64 changeCount();
    bool isAttached() const { return m_attachedFile.has_value(); }
    // Whether the open database could be opened only for reading, so that tags cannot be changed now.
    bool isReadOnly() const { return m_readOnly; }

    QString databaseFolder() const { return m_databaseFolder; }
    QString databasePath() const { return m_databasePath; }
    QString shortcutsDatabasePath() const { return m_shortcutsDatabasePath; }

    // The "file:" URI under which the Shortcuts database is attached: the path percent-encoded, so that
    // "?", "#" and "%" in it stay part of the path, and "mode=ro".
    static QString readOnlyDatabaseURI(const QString& path);

signals:
    void taggedWorkflowsDidChangeChanged();

private:
    QuilletDB();

    std::shared_ptr<DatabaseQueue> openDatabase();
    std::shared_ptr<DatabaseQueue> requireQueue();
    // The queue for a change of the tags; QuilletDBError::readOnly while it cannot be written.
    std::shared_ptr<DatabaseQueue> requireWritableQueue();
    bool databaseExists() const;
    // Whether the folder (or, while it is missing, the folder it would be made in) and the database (when
    // it exists) can be written by this process.
    bool canWrite() const;
    // The attachment step of refreshShortcutsAttachment().
    bool attachChangedLibrary();
    // After a write or a change of the library: inverts the change flag.
    void recordChange();

    const QString m_databaseFolder;
    const QString m_databasePath;
    const QString m_shortcutsDatabasePath;
    Concurrency::ObservedProperty<bool> m_taggedWorkflowsDidChange{
        this, &QuilletDB::taggedWorkflowsDidChangeChanged, false};
    std::shared_ptr<DatabaseQueue> m_dbQueue;
    // The library file the attachment reads; none while nothing is attached.
    std::optional<DatabaseFileState> m_attachedFile;
    bool m_readOnly = false;
};
