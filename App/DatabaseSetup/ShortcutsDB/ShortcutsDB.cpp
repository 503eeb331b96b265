#include "ShortcutsDB.h"

#include <charconv>
#include <cmath>

#include <malloc.h>

#include <QDir>
#include <QTimeZone>
#include <QUrl>

#include "Concurrency/Worker.h"
#include "Database/DatabaseError.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDBError.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("ShortcutsDB")

using Concurrency::Task;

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

QString skippedRowLine(const DatabaseRow& row, const RowDecodingError& error) {
    return QStringLiteral("Skipped workflow row with primary key %1: %2")
        .arg(row.value("Z_PK").description(), error.error().description());
}

// The scan's results are kept until the library changes: the action bytes and the other actions are
// not needed by anyone reading them.
CompositeWorkflowRecord withTaggerActionsOnly(CompositeWorkflowRecord record) {
    record.data = QByteArray();
    record.workflowActions.removeIf([](const WorkflowAction& action) {
        return action.actionIdentifier != WorkflowAction::taggerActionIdentifier();
    });
    record.workflowActions.squeeze();
    return record;
}

void logSkippedRows(const QStringList& lines) {
    for (const QString& line : lines) {
        QLOG_WARNING(line);
    }
}

struct ScanOutcome {
    QList<CompositeWorkflowRecord> records;
    QStringList skippedRows;
};

// On a worker: a connection of its own, closed again before the memory the decoding used is given back.
ScanOutcome scanOnWorker(const QString& uri) {
    ScanOutcome outcome;
    {
        DatabaseConfiguration configuration;
        configuration.readOnly = true;
        const auto queue = DatabaseQueue::open(uri, configuration);
        outcome.records = queue->read([&](DatabaseConnection& db) {
            return ShortcutsDB::fetchTaggerWorkflowRecords(db, outcome.skippedRows);
        });
    }
    ::malloc_trim(0);
    return outcome;
}

} // namespace

ShortcutsDB& ShortcutsDB::shared() {
    return *sharedSlot().get([] { return std::unique_ptr<ShortcutsDB>(new ShortcutsDB); });
}

void ShortcutsDB::resetSharedForTesting() {
    sharedSlot().reset();
}

ShortcutsDB::ShortcutsDB()
    : m_shortcutsDatabasePath(QDir::homePath() + QStringLiteral("/Library/Shortcuts/Shortcuts.sqlite")) {}

ShortcutsDB::~ShortcutsDB() = default;

std::shared_ptr<DatabaseQueue> ShortcutsDB::dbQueue() {
    if (m_dbQueue) {
        return m_dbQueue;
    }
    try {
        m_openedFile = DatabaseFileState::of(m_shortcutsDatabasePath);
        m_dbQueue = ShortcutsFolderAccess::shared().withFolderAccess([this] {
            DatabaseConfiguration configuration;
            configuration.readOnly = true;
            // Choosing a workflow in the menu and the run route look workflows up through this connection on
            // the main thread: a library another process holds locked fails the lookup at once, as an
            // unreadable one does, rather than freezing the application until the lock ends.
            configuration.busyTimeout = std::chrono::milliseconds(0);
            // SQLite opens lazily: reading the schema proves the file is a database that can be read.
            configuration.prepareDatabase = [](DatabaseConnection& db) {
                db.execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            };
            try {
                return DatabaseQueue::open(readOnlyDatabaseURI(m_shortcutsDatabasePath), configuration);
            } catch (const ErrorException& exception) {
                // Why (missing, locked, no database) goes to the log; callers learn it cannot be read.
                QLOG_ERROR_ONLY(exception.error());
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
    QStringList skippedRows;
    std::optional<WorkflowRecord> found;
    try {
        found = queue->read([&](DatabaseConnection& db) {
            return db.fetchFirstDecodable(sql, {argument}, workflowRecordFromRow,
                                          [&](const DatabaseRow& row, const RowDecodingError& error) {
                                              skippedRows.append(skippedRowLine(row, error));
                                          });
        });
    } catch (const ErrorException& exception) {
        // The caller treats an unreadable workflow as a missing one.
        QLOG_ERROR_WITH(exception.error(), QStringLiteral("Unable to read from Shortcuts database"));
        found.reset();
    }
    logSkippedRows(skippedRows);
    return found;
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

QList<CompositeWorkflowRecord>
ShortcutsDB::fetchWorkflowRecords(DatabaseConnection& db, const QDateTime& since, QStringList& skippedRows) {
    const auto records =
        db.fetchDecodable(workflowRecordsStatement(since), {}, compositeWorkflowRecordFromRow,
                          [&](const DatabaseRow& row, const RowDecodingError& error) {
                              skippedRows.append(skippedRowLine(row, error));
                          });
    return QList<CompositeWorkflowRecord>(records.begin(), records.end());
}

QList<CompositeWorkflowRecord> ShortcutsDB::fetchTaggerWorkflowRecords(DatabaseConnection& db,
                                                                       QStringList& skippedRows) {
    // Decoding every action list to find one identifier made this scan slow on large libraries. Property
    // lists keep ASCII text as its bytes (binary lists as ASCII strings, XML lists as UTF-8), so an action
    // list without the identifier's bytes cannot hold the action; only the others are decoded and checked.
    const QString statement =
        recordsStatement(distantPast(), QStringLiteral("\n    AND instr(ZSHORTCUTACTIONS.ZDATA, ?) > 0"));
    QList<CompositeWorkflowRecord> tagged;
    db.forEachRow(statement, {WorkflowAction::taggerActionIdentifier().toUtf8()},
                  [&](const DatabaseRow& row) {
                      try {
                          CompositeWorkflowRecord record = compositeWorkflowRecordFromRow(row);
                          if (record.isTagged) {
                              tagged.append(withTaggerActionsOnly(std::move(record)));
                          }
                      } catch (const RowDecodingError& error) {
                          skippedRows.append(skippedRowLine(row, error));
                      }
                      return true;
                  });
    return tagged;
}

Task<QList<CompositeWorkflowRecord>> ShortcutsDB::taggerWorkflowRecords() {
    return awaitScan().boundTo(this);
}

Task<QList<CompositeWorkflowRecord>> ShortcutsDB::awaitScan() {
    const DatabaseFileState file = DatabaseFileState::of(m_shortcutsDatabasePath);
    if (!m_scan.isValid() || !(file == m_scannedFile)) {
        m_scannedFile = file;
        ++m_scanNumber;
        m_scan = scanLibrary().boundTo(this);
    }
    const Task<Scan> scan = m_scan;
    const quint64 number = m_scanNumber;
    const Scan outcome = co_await scan;
    if (outcome.isFailure()) {
        if (number == m_scanNumber) {
            // A failed read is not kept: the next request reads again.
            m_scan = {};
        }
        throw ErrorException(outcome.error());
    }
    co_return outcome.value();
}

Task<ShortcutsDB::Scan> ShortcutsDB::scanLibrary() {
    std::optional<Error> failure;
    std::optional<ScanOutcome> outcome;
    try {
        const QString uri = ShortcutsFolderAccess::shared().withFolderAccess(
            [this] { return readOnlyDatabaseURI(m_shortcutsDatabasePath); });
        // Named: GCC 12 destroys a closure built inside the co_await expression twice.
        auto scan = [uri] { return scanOnWorker(uri); };
        outcome.emplace(co_await Concurrency::runOnWorker(std::move(scan)));
    } catch (const DatabaseError& exception) {
        // Missing, locked, truncated or no database at all: the reason goes to the log, the caller
        // learns that the library cannot be read.
        QLOG_ERROR_ONLY(exception.error());
        failure = toError(ShortcutsDBError::unableToRead);
    } catch (const ErrorException& exception) {
        failure = exception.error();
    }
    if (failure) {
        QLOG_ERROR_ONLY(*failure);
        co_return Scan::failure(*failure);
    }
    logSkippedRows(outcome->skippedRows);
    co_return Scan::success(std::move(outcome->records));
}

void ShortcutsDB::forgetReplacedLibrary() {
    if (m_dbQueue && !m_openedFile.isSameFile(DatabaseFileState::of(m_shortcutsDatabasePath))) {
        QLOG_INFO(QStringLiteral(
            "The Shortcuts database was replaced or removed; it is opened again at its next use"));
        m_dbQueue.reset();
    }
}
