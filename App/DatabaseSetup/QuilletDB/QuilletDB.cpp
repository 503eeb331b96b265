#include "QuilletDB.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "Database/DatabaseMigrator.h"
#include "DatabaseSetup/QuilletDB/JoinedTaggedWorkflow.h"
#include "DatabaseSetup/QuilletDB/QuilletDBError.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/Files/AtomicFile.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("QuilletDB")

namespace {

SharedInstance<QuilletDB>& sharedSlot() {
    static SharedInstance<QuilletDB> instance;
    return instance;
}

QString databaseFolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           AppDetails::appName();
}

// The tag table exactly as the first release created it.
const QString schemaV1 = QStringLiteral(R"(
CREATE TABLE workflow_tags (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    workflow_id TEXT NOT NULL,
    workflow_pk INTEGER NOT NULL,
    target_bundle_id TEXT,
    submenu TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    UNIQUE(workflow_id, target_bundle_id, submenu)
);
CREATE INDEX idx_workflow_tags_target_bundle_id ON workflow_tags(target_bundle_id);
CREATE INDEX idx_workflow_tags_workflow_pk ON workflow_tags(workflow_pk);
)");

void throwIfProblem(const std::optional<QString>& problem) {
    if (problem) {
        throw ErrorException(Error(QStringLiteral("FileSystemError"), 0, *problem));
    }
}

// Whether this process may write there, judged as the write itself would be (effective ids, privileges).
bool isWritable(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

DatabaseConfiguration configuration(bool readOnly) {
    DatabaseConfiguration configuration;
    configuration.readOnly = readOnly;
    // The menu reads through this connection on the main thread: a library locked by another process
    // fails the read at once (the menu says so) rather than freezing the menu until the lock ends.
    configuration.busyTimeout = std::chrono::milliseconds(0);
    configuration.prepareDatabase = [](DatabaseConnection& db) {
        db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    };
    return configuration;
}

void migrate(DatabaseQueue& queue) {
    DatabaseMigrator migrator;
    migrator.registerMigration(QStringLiteral("v1"),
                               [](DatabaseConnection& db) { db.executeScript(schemaV1); });
    migrator.migrate(queue);
}

Error errorOf(const std::exception& exception) {
    if (const auto* known = dynamic_cast<const ErrorException*>(&exception)) {
        return known->error();
    }
    return Error(QStringLiteral("Exception"), 0, QString::fromUtf8(exception.what()));
}

// Process-wide, so that a fresh shared instance never meets an answer kept for the one before.
quint64 changesSoFar = 0;

// The next use after a grant opens the database again and attaches the Shortcuts database anew.
[[maybe_unused]] const bool resetAtEveryGrant = ShortcutsFolderAccess::addGrantReaction(
    ShortcutsFolderAccess::GrantReactionStage::startAnew, [] { QuilletDB::shared().resetDatabaseQueue(); });

} // namespace

QuilletDB& QuilletDB::shared() {
    return *sharedSlot().get([] { return std::unique_ptr<QuilletDB>(new QuilletDB); });
}

void QuilletDB::resetSharedForTesting() {
    sharedSlot().reset();
}

QuilletDB::QuilletDB()
    : m_databaseFolder(databaseFolderPath())
    , m_databasePath(m_databaseFolder + QLatin1Char('/') + AppDetails::appName() + QStringLiteral(".sqlite"))
    , m_shortcutsDatabasePath(QDir::homePath() + QStringLiteral("/Library/Shortcuts/Shortcuts.sqlite")) {
    ++changesSoFar;
}

QuilletDB::~QuilletDB() = default;

QString QuilletDB::readOnlyDatabaseURI(const QString& path) {
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) +
           QStringLiteral("?mode=ro");
}

std::shared_ptr<DatabaseQueue> QuilletDB::dbQueue() {
    if (m_dbQueue && m_readOnly && canWrite()) {
        // The user made the database or its folder writable again since it was opened.
        resetDatabaseQueue();
    }
    if (m_dbQueue) {
        return m_dbQueue;
    }
    if (!ShortcutsFolderAccess::shared().isGranted()) {
        QLOG_INFO(QStringLiteral("Database initialization skipped - Shortcuts folder access not granted"));
        return nullptr;
    }
    try {
        auto queue = openDatabase();
        m_dbQueue = queue;
        QLOG_INFO(QStringLiteral("Quillet database initialized at ") + m_databasePath);
        return queue;
    } catch (const std::exception& exception) {
        QLOG_ERROR_WITH(errorOf(exception), QStringLiteral("Failed to initialize Quillet database"));
        return nullptr;
    }
}

bool QuilletDB::databaseExists() const {
    return QFileInfo::exists(m_databasePath) || QFileInfo(m_databasePath).isSymLink();
}

bool QuilletDB::canWrite() const {
    // A folder still to be made is written into its nearest existing parent.
    QString folder = m_databaseFolder;
    while (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink() && !QDir(folder).isRoot()) {
        folder = QFileInfo(folder).path();
    }
    return isWritable(folder) && (!databaseExists() || isWritable(m_databasePath));
}

std::shared_ptr<DatabaseQueue> QuilletDB::openDatabase() {
    // The folder and the database are the user's alone; SQLite gives its journal files the database's mode.
    const std::optional<QString> folderProblem = Platform::Files::makePrivateFolder(m_databaseFolder);
    const bool folderMissing =
        !QFileInfo::exists(m_databaseFolder) && !QFileInfo(m_databaseFolder).isSymLink();
    if (!folderMissing) {
        throwIfProblem(folderProblem);
    }
    std::shared_ptr<DatabaseQueue> queue;
    if (canWrite()) {
        throwIfProblem(Platform::Files::makePrivateFile(m_databasePath));
        queue = DatabaseQueue::open(m_databasePath, configuration(false));
        migrate(*queue);
        m_readOnly = false;
    } else if (!databaseExists()) {
        // No tags yet and nowhere to keep one: an empty table in memory answers the reads, and every
        // change is refused until the folder can be written.
        queue = DatabaseQueue::open(QStringLiteral(":memory:"), configuration(false));
        migrate(*queue);
        m_readOnly = true;
        QLOG_ERROR(
            QStringLiteral("The Quillet database at %1 does not exist and cannot be created, since its "
                           "folder cannot be written; tags cannot be changed")
                .arg(m_databasePath));
    } else {
        // Tags that cannot be changed are still the user's tags: the menu keeps showing them.
        throwIfProblem(Platform::Files::checkPrivateFile(m_databasePath));
        queue = DatabaseQueue::open(readOnlyDatabaseURI(m_databasePath), configuration(true));
        m_readOnly = true;
        QLOG_ERROR(
            QStringLiteral("The Quillet database at %1 cannot be written; it is open read-only and tags "
                           "cannot be changed")
                .arg(m_databasePath));
    }

    try {
        attachShortcutsDatabase(*queue);
    } catch (const ErrorException&) {
        // The user's own tags stay usable; the attach is tried again when the library changes.
    }
    return queue;
}

void QuilletDB::attachShortcutsDatabase(DatabaseQueue& queue) {
    if (m_attachedFile) {
        return;
    }
    DatabaseFileState attached;
    try {
        ShortcutsFolderAccess::shared().withFolderAccess([&] {
            attached = DatabaseFileState::of(m_shortcutsDatabasePath);
            queue.runOutsideTransaction([&](DatabaseConnection& db) {
                db.execute(QStringLiteral("ATTACH DATABASE ? AS shortcuts"),
                           {readOnlyDatabaseURI(m_shortcutsDatabasePath)});
            });
        });
    } catch (const std::exception& exception) {
        QLOG_ERROR_WITH(errorOf(exception), QStringLiteral("Failed to attach Shortcuts database"));
        throw ErrorException(toError(QuilletDBError::unableToAttachShortcutsDB));
    }
    m_attachedFile = attached;
    QLOG_INFO(QStringLiteral("Attached Shortcuts database for JOIN operations (read-only)"));
}

bool QuilletDB::refreshShortcutsAttachment() {
    const bool attached = attachChangedLibrary();
    // Renamed or removed workflows change the joined titles as much as a replaced library does.
    recordChange();
    return attached;
}

bool QuilletDB::attachChangedLibrary() {
    if (!m_dbQueue ||
        (m_attachedFile && m_attachedFile->isSameFile(DatabaseFileState::of(m_shortcutsDatabasePath)))) {
        return false;
    }
    if (m_attachedFile) {
        // The attachment still reads the file that was replaced.
        try {
            m_dbQueue->runOutsideTransaction(
                [](DatabaseConnection& db) { db.execute(QStringLiteral("DETACH DATABASE shortcuts")); });
        } catch (const ErrorException& exception) {
            QLOG_ERROR_WITH(exception.error(),
                            QStringLiteral("Failed to detach the replaced Shortcuts database"));
            return false;
        }
        m_attachedFile.reset();
    }
    try {
        attachShortcutsDatabase(*m_dbQueue);
    } catch (const ErrorException&) {
        return false;
    }
    return true;
}

void QuilletDB::resetDatabaseQueue() {
    ++changesSoFar;
    m_dbQueue.reset();
    m_attachedFile.reset();
    m_readOnly = false;
    QLOG_INFO(QStringLiteral("Database queue reset for re-initialization"));
}

std::shared_ptr<DatabaseQueue> QuilletDB::requireQueue() {
    auto queue = dbQueue();
    if (!queue) {
        throw ErrorException(toError(QuilletDBError::connectionFailed));
    }
    return queue;
}

std::shared_ptr<DatabaseQueue> QuilletDB::requireWritableQueue() {
    auto queue = requireQueue();
    if (m_readOnly) {
        throw ErrorException(toError(QuilletDBError::readOnly));
    }
    return queue;
}

WorkflowTag QuilletDB::createWorkflowTag(const WorkflowTag& tag) {
    const auto queue = requireWritableQueue();
    const WorkflowTag stored = queue->write([&](DatabaseConnection& db) {
        return db
            .fetchAll<WorkflowTag>(QStringLiteral("INSERT INTO workflow_tags (id, workflow_id, workflow_pk, "
                                                  "target_bundle_id, submenu, created_at, updated_at) "
                                                  "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING *"),
                                   tag.databaseValues())
            .at(0);
    });
    recordChange();
    return stored;
}

void QuilletDB::deleteWorkflowTag(qint64 id) {
    workflowTagDeletion(id)();
    workflowTagDeleted(id);
}

std::function<void()> QuilletDB::workflowTagDeletion(qint64 id) {
    // The queue serialises its reads and writes, whichever thread they come from.
    return [queue = requireWritableQueue(), id] {
        queue->write([id](DatabaseConnection& db) {
            db.execute(QStringLiteral("DELETE FROM workflow_tags WHERE id = ?"), {id});
        });
    };
}

void QuilletDB::workflowTagDeleted(qint64 id) {
    QLOG_INFO(QStringLiteral("Deleted workflow tag with ID: ") + QString::number(id));
    recordChange();
}

void QuilletDB::recordChange() {
    // The change is complete; now the flag, which observers turn into a reload and a stale export.
    setTaggedWorkflowsDidChange(!taggedWorkflowsDidChange());
}

std::optional<WorkflowInfo> QuilletDB::getWorkflowInfo(const QString& workflowID) {
    const auto queue = requireQueue();
    const auto first = queue->read([&](DatabaseConnection& db) {
        return db.fetchOne(
            QStringLiteral("SELECT Z_PK, ZNAME FROM shortcuts.ZSHORTCUT WHERE ZWORKFLOWID = ?"), {workflowID},
            [](const DatabaseRow& row) { return std::pair(row.integer("Z_PK"), row.optionalText("ZNAME")); });
    });
    if (!first || !first->second) {
        return std::nullopt;
    }
    return WorkflowInfo{first->first, *first->second};
}

std::vector<WorkflowTag> QuilletDB::getWorkflowTags(const QString& workflowID) {
    return workflowTagsReader(workflowID)();
}

std::function<std::vector<WorkflowTag>()> QuilletDB::workflowTagsReader(const QString& workflowID) {
    // The queue serialises its reads and writes, whichever thread they come from.
    return [queue = requireQueue(), workflowID] {
        return queue->read([&](DatabaseConnection& db) {
            return db.fetchAll<WorkflowTag>(
                QStringLiteral("SELECT * FROM workflow_tags WHERE workflow_id = ?"), {workflowID});
        });
    };
}

bool QuilletDB::workflowTagExists(const QString& workflowID, const std::optional<QString>& targetBundleID,
                                  const std::optional<QString>& submenu) {
    const auto queue = requireQueue();
    // "IS ?" matches NULL when none is bound and is plain equality for a value.
    const auto count = queue->read([&](DatabaseConnection& db) {
        return db.fetchOne(QStringLiteral("SELECT COUNT(*) AS count FROM workflow_tags "
                                          "WHERE workflow_id = ? AND target_bundle_id IS ? AND submenu IS ?"),
                           {workflowID, targetBundleID, submenu},
                           [](const DatabaseRow& row) { return row.integer("count"); });
    });
    return count.value_or(0) > 0;
}

void QuilletDB::setTaggedWorkflowsDidChange(bool value) {
    // Counted before the observers hear of it: whatever they read is read under the new count.
    ++changesSoFar;
    m_taggedWorkflowsDidChange.set(value);
}

quint64 QuilletDB::changeCount() {
    return changesSoFar;
}
