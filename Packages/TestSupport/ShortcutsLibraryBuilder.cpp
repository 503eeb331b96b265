/*
 * Collects workflow rows in memory and writes them out as an SQLite library of two linked tables.
 * The adding methods append to m_rows and keep primary keys unique; the database is touched only
 * by write(), which replaces what is at the path and leaves the rows as they are, so one builder
 * can write several libraries. renameWorkflow() changes a library already on disk and not the rows
 * in memory. The remaining helpers derive paths and workflow IDs from their argument alone.
 */
#include "ShortcutsLibraryBuilder.h"

#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "Database/DatabaseQueue.h"
#include "TestSupport/RealWorkflows.h"
#include "TestSupport/ShortcutsActions.h"

namespace TestSupport {

namespace {

// Core Data's entity numbers; the values only need to be plausible.
constexpr int shortcutEntity = 9;
constexpr int actionsEntity = 10;
// 2024-01-01 00:00:00 UTC in seconds since 2001.
constexpr double firstModificationDate = 725846400.0;

// The tables point at each other: ZACTIONS holds the key of the actions row, and ZSHORTCUT in the
// second table holds the key of the workflow. No constraint enforces this, so write() has to fill
// in both sides consistently.
const QString schema = QStringLiteral(R"(
CREATE TABLE ZSHORTCUT (
    Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,
    ZACTIONS INTEGER, ZMODIFICATIONDATE TIMESTAMP, ZNAME VARCHAR, ZWORKFLOWID VARCHAR);
CREATE TABLE ZSHORTCUTACTIONS (
    Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZSHORTCUT INTEGER, ZDATA BLOB);
CREATE INDEX ZSHORTCUT_ZACTIONS_INDEX ON ZSHORTCUT (ZACTIONS);
CREATE INDEX ZSHORTCUTACTIONS_ZSHORTCUT_INDEX ON ZSHORTCUTACTIONS (ZSHORTCUT);
)");

} // namespace

qint64 ShortcutsLibraryBuilder::addWorkflow(const QString& title, const QVariantList& actions) {
    ShortcutsWorkflowRow row;
    // The key follows the last row added, not the highest one: after addRow() with keys 10 and
    // then 3, the next is 4. If that number is taken, addRow() throws.
    row.primaryKey = m_rows.empty() ? 1 : m_rows.back().primaryKey + 1;
    row.name = title;
    row.workflowID = workflowIDForTitle(title);
    // Each row already present moves the date on by a minute, so the first workflow gets 00:00:00
    // and the third 00:02:00, and sorting by date gives the order of adding.
    row.modificationDate = firstModificationDate + 60.0 * static_cast<double>(m_rows.size());
    row.actionData = ShortcutsActions::binaryPropertyList(actions);
    return addRow(std::move(row));
}

// Takes the row as given, including its key. The check for a duplicate comes before the insertion,
// so a refused row leaves the builder unchanged.
qint64 ShortcutsLibraryBuilder::addRow(ShortcutsWorkflowRow row) {
    for (const ShortcutsWorkflowRow& existing : m_rows) {
        if (existing.primaryKey == row.primaryKey) {
            throw std::invalid_argument("primary key already used");
        }
    }
    m_rows.push_back(std::move(row));
    return m_rows.back().primaryKey;
}

std::vector<qint64> ShortcutsLibraryBuilder::addRealWorkflows() {
    std::vector<qint64> keys;
    for (const RealWorkflows::Entry& entry : RealWorkflows::entries()) {
        // addWorkflow() supplies the key, ID and date; its encoded empty list is then replaced by
        // the fixture's bytes, which are stored as read and not encoded anew.
        const qint64 key = addWorkflow(entry.title, {});
        m_rows.back().actionData = RealWorkflows::actionData(entry);
        keys.push_back(key);
    }
    return keys;
}

// The reference points into m_rows, so it must not outlive the builder.
const ShortcutsWorkflowRow& ShortcutsLibraryBuilder::row(qint64 primaryKey) const {
    for (const ShortcutsWorkflowRow& row : m_rows) {
        if (row.primaryKey == primaryKey) {
            return row;
        }
    }
    throw std::out_of_range("no workflow with this primary key");
}

void ShortcutsLibraryBuilder::write(const QString& path, JournalMode journalMode) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // SQLite's side files go too, since an old log or journal left beside the new database could
    // be taken for its own.
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QFile::remove(path + suffix);
    }

    DatabaseConfiguration configuration;
    if (journalMode == JournalMode::WriteAhead) {
        // SQLite does not switch to WAL inside a transaction, so the mode is set while the
        // connection is being prepared, before the rows are written.
        configuration.prepareDatabase = [](DatabaseConnection& db) {
            db.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        };
    }
    auto queue = DatabaseQueue::open(path, configuration);
    queue->write([&](DatabaseConnection& db) {
        db.executeScript(schema);
        qint64 actionsKey = 0;
        for (const ShortcutsWorkflowRow& row : m_rows) {
            // Action keys count only rows with data: if the first and third of three rows have
            // some, they get 1 and 2, and the second gets no link and no actions row.
            std::optional<qint64> actionsLink;
            if (row.actionData) {
                actionsLink = ++actionsKey;
                db.execute(
                    QStringLiteral("INSERT INTO ZSHORTCUTACTIONS (Z_PK, Z_ENT, Z_OPT, ZSHORTCUT, ZDATA) "
                                   "VALUES (?, ?, 1, ?, ?)"),
                    {*actionsLink, actionsEntity, row.primaryKey, *row.actionData});
            }
            db.execute(QStringLiteral(
                           "INSERT INTO ZSHORTCUT (Z_PK, Z_ENT, Z_OPT, ZACTIONS, ZMODIFICATIONDATE, ZNAME, "
                           "ZWORKFLOWID) VALUES (?, ?, 1, ?, ?, ?, ?)"),
                       {row.primaryKey, shortcutEntity, actionsLink, row.modificationDate, row.name,
                        row.workflowID});
        }
    });
}

// Z_OPT is Core Data's version counter for a row, so a rename raises it as a save would, from the
// 1 that write() stores to 2. A key that matches no row changes nothing.
void ShortcutsLibraryBuilder::renameWorkflow(const QString& path, qint64 primaryKey, const QString& title) {
    DatabaseQueue::open(path)->write([&](DatabaseConnection& db) {
        db.execute(QStringLiteral("UPDATE ZSHORTCUT SET ZNAME = ?, Z_OPT = Z_OPT + 1 WHERE Z_PK = ?"),
                   {title, primaryKey});
    });
}

QString ShortcutsLibraryBuilder::shortcutsFolder(const QString& home) {
    return home + QStringLiteral("/Library/Shortcuts");
}

QString ShortcutsLibraryBuilder::libraryPath(const QString& home) {
    return shortcutsFolder(home) + QStringLiteral("/Shortcuts.sqlite");
}

// A version 5 UUID is a hash of the namespace and the title, so a title has the same ID in every
// run, and two workflows with equal titles share one. Changing the namespace would change all IDs.
QString ShortcutsLibraryBuilder::workflowIDForTitle(const QString& title) {
    static const QUuid space(QStringLiteral("{6c1f3f1e-5b7a-4d0c-9a55-3f2f2a7b9e10}"));
    return QUuid::createUuidV5(space, title).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace TestSupport
