#include "ShortcutsDB.h"

#include <charconv>
#include <cmath>

#include <QDir>
#include <QTimeZone>
#include <QUrl>

#include "DataTransformation/Transformer.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDBError.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"
#include "State/AppState.h"

QUILLET_LOG_COMPONENT("ShortcutsDB")

namespace {

SharedInstance<ShortcutsDB>& sharedSlot() {
    static SharedInstance<ShortcutsDB> instance;
    return instance;
}

const QDateTime& referenceDate() {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

// Seconds as the shortest decimal text that reads back as the same double; whole numbers keep ".0".
QString secondsText(double seconds) {
    char buffer[64];
    // Below 2^53 every whole number is exact and written out in full, as dates always are.
    const auto format =
        std::fabs(seconds) < 9007199254740992.0 ? std::chars_format::fixed : std::chars_format::general;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds, format).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (std::isfinite(seconds) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

// A "file:" URI keeps "?", "#" and "%" in the path part of the path, and opens read-only.
QString readOnlyDatabaseURI(const QString& path) {
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) +
           QStringLiteral("?mode=ro");
}

WorkflowRecord workflowRecordFromRow(const DatabaseRow& row) {
    return WorkflowRecord{row.integer("Z_PK"), row.text("ZNAME"), row.text("ZWORKFLOWID")};
}

CompositeWorkflowRecord compositeWorkflowRecordFromRow(const DatabaseRow& row) {
    return CompositeWorkflowRecord::fromColumns(row.integer("Z_PK"), row.blob("ZDATA"),
                                                row.real("ZMODIFICATIONDATE"), row.text("ZNAME"),
                                                row.text("ZWORKFLOWID"));
}

} // namespace

ShortcutsDB& ShortcutsDB::shared() {
    return *sharedSlot().get([] { return std::unique_ptr<ShortcutsDB>(new ShortcutsDB); });
}

void ShortcutsDB::resetSharedForTesting() {
    sharedSlot().reset();
}

ShortcutsDB::ShortcutsDB()
    : m_folderWatcher(ShortcutsFolderWatcher::shared())
    , m_shortcutsDatabasePath(QDir::homePath() + QStringLiteral("/Library/Shortcuts/Shortcuts.sqlite")) {
    // The time present now is not acted upon: the first refresh follows the watcher's start.
    m_changeObservation.start(&m_folderWatcher, &ShortcutsFolderWatcher::lastModifiedAtChanged, this,
                              [this] { updateWorkflowLists(); });
}

ShortcutsDB::~ShortcutsDB() = default;

std::shared_ptr<DatabaseQueue> ShortcutsDB::dbQueue() {
    if (m_dbQueue) {
        return m_dbQueue;
    }
    try {
        m_dbQueue = ShortcutsFolderAccess::shared().withFolderAccess([this] {
            DatabaseConfiguration configuration;
            configuration.readOnly = true;
            // SQLite opens lazily: reading the schema proves the file is a database that can be read.
            configuration.prepareDatabase = [](DatabaseConnection& db) {
                db.execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            };
            try {
                return DatabaseQueue::open(readOnlyDatabaseURI(m_shortcutsDatabasePath), configuration);
            } catch (const ErrorException&) {
                throw ErrorException(toError(ShortcutsDBError::unableToRead));
            }
        });
    } catch (const ErrorException& exception) {
        QLOG_ERROR_ONLY(exception.error());
        m_dbQueue.reset();
    }
    return m_dbQueue;
}

std::optional<WorkflowRecord> ShortcutsDB::fetchWorkflowByID(const QString& workflowID) {
    return fetchWorkflow(QStringLiteral("SELECT * FROM ZSHORTCUT WHERE ZWORKFLOWID = ?"), workflowID);
}

std::optional<WorkflowRecord> ShortcutsDB::fetchWorkflowByTitle(const QString& title) {
    // Titles may repeat: the oldest workflow wins, whatever order SQLite would visit the rows in.
    return fetchWorkflow(QStringLiteral("SELECT * FROM ZSHORTCUT WHERE ZNAME = ? ORDER BY Z_PK"), title);
}

std::optional<WorkflowRecord> ShortcutsDB::fetchWorkflow(const QString& sql, const QString& argument) {
    const auto queue = dbQueue();
    if (!queue) {
        QLOG_ERROR(QStringLiteral("Unable to read from Shortcuts database"));
        return std::nullopt;
    }
    try {
        return queue->read(
            [&](DatabaseConnection& db) { return db.fetchOne(sql, {argument}, workflowRecordFromRow); });
    } catch (const ErrorException&) {
        // The caller treats an unreadable workflow as a missing one.
        return std::nullopt;
    }
}

QDateTime ShortcutsDB::distantPast() {
    return referenceDate().addSecs(-63114076800);
}

QString ShortcutsDB::workflowRecordsStatement(const QDateTime& since) {
    return recordsStatement(since, QString());
}

QString ShortcutsDB::recordsStatement(const QDateTime& since, const QString& condition) {
    const double seconds = static_cast<double>(referenceDate().msecsTo(since)) / 1000.0;
    return QStringLiteral("  SELECT\n"
                          "    ZSHORTCUT.Z_PK,\n"
                          "    ZSHORTCUTACTIONS.ZDATA,\n"
                          "    ZSHORTCUT.ZNAME,\n"
                          "    ZSHORTCUT.ZWORKFLOWID,\n"
                          "    ZSHORTCUT.ZMODIFICATIONDATE\n"
                          "  FROM ZSHORTCUTACTIONS\n"
                          "  INNER JOIN ZSHORTCUT ON ZSHORTCUTACTIONS.ZSHORTCUT = ZSHORTCUT.Z_PK\n"
                          "  WHERE ZSHORTCUT.ZMODIFICATIONDATE >= ") +
           secondsText(seconds) + condition +
           QStringLiteral("\n  ORDER BY ZSHORTCUT.ZMODIFICATIONDATE DESC;");
}

QList<CompositeWorkflowRecord> ShortcutsDB::fetchWorkflowRecords(DatabaseConnection& db,
                                                                 const QDateTime& since) {
    const auto records = db.fetchAll(workflowRecordsStatement(since), {}, compositeWorkflowRecordFromRow);
    return QList<CompositeWorkflowRecord>(records.begin(), records.end());
}

QList<TaggedWorkflow> ShortcutsDB::fetchWorkflowsWithTaggerActions(DatabaseConnection& db) {
    // Decoding every action list to find one identifier made this scan slow on large libraries. Property
    // lists keep ASCII text as its bytes (binary lists as ASCII strings, XML lists as UTF-8), so an action
    // list without the identifier's bytes cannot hold the action; only the others are decoded and checked.
    const QString statement =
        recordsStatement(distantPast(), QStringLiteral("\n    AND instr(ZSHORTCUTACTIONS.ZDATA, ?) > 0"));
    const auto records = db.fetchAll(statement, {WorkflowAction::taggerActionIdentifier().toUtf8()},
                                     compositeWorkflowRecordFromRow);
    return Transformer::extractWorkflowsWithTaggerActions(
        QList<CompositeWorkflowRecord>(records.begin(), records.end()));
}

void ShortcutsDB::updateWorkflowLists() {
    const auto queue = dbQueue();
    if (!queue) {
        QLOG_ERROR(QStringLiteral("Unable to read from Shortcuts database"));
        return;
    }
    QList<TaggedWorkflow> workflows;
    try {
        workflows = queue->read([](DatabaseConnection& db) { return fetchWorkflowsWithTaggerActions(db); });
    } catch (const ErrorException& exception) {
        QLOG_ERROR_ONLY(exception.error());
        return;
    }
    AppState::shared().setWorkflowsWithTaggerActions(std::move(workflows));
}
