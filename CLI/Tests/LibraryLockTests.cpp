/*
 * Compares isLockedAgainstReaders with what SQLite itself does on the same database. One
 * connection holds a transaction open while the function and a second, read-only connection are
 * asked in turn. Their answers must be opposite: locked means that the read fails. The path of the
 * library is checked separately.
 */
#include <SQLiteCpp/Database.h>

#include <QFile>

#include <gtest/gtest.h>

#include "CLI/LibraryLock.h"
#include "CLI/Tests/TestFiles.h"
#include "Database/DatabaseConnection.h"
#include "Database/DatabaseError.h"

namespace {

// Whether SQLite itself, giving up at once as Quillet does, can read the database now.
bool readableAtOnce(const QString& path) {
    try {
        DatabaseConnection reader(path, SQLite::OPEN_READONLY, 0);
        // Opening alone does not read the database; the query makes SQLite take its read lock,
        // which is where a conflict shows.
        reader.execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

} // namespace

TEST(LibraryLock, SaysLockedExactlyWhenSQLiteCannotReadTheLibrary) {
    const QString path = QString::fromStdString((TestFiles::testFolder() / "Shortcuts.sqlite").string());
    // With a rollback journal, BEGIN IMMEDIATE reserves the write but still admits readers, and
    // BEGIN EXCLUSIVE shuts them out. With a write-ahead log, readers go on beside the writer even
    // under BEGIN EXCLUSIVE.
    const struct {
        const char* name;
        const char* journalMode;
        const char* begin;
        bool locked;
    } cases[] = {
        {"no transaction", "DELETE", nullptr, false},
        {"a write being prepared", "DELETE", "BEGIN IMMEDIATE", false},
        {"a commit through a rollback journal", "DELETE", "BEGIN EXCLUSIVE", true},
        {"a write-ahead log write", "WAL", "BEGIN EXCLUSIVE", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // WAL mode is stored in the database file, and leftover side files would belong to the
        // removed database, so each case starts with none of the three. The previous holder is
        // already closed, as it lives for one pass of the loop.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        DatabaseConnection holder(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 0);
        holder.execute(
            QStringLiteral("PRAGMA journal_mode = %1").arg(QString::fromLatin1(testCase.journalMode)));
        holder.execute(QStringLiteral("CREATE TABLE ZSHORTCUT (Z_PK INTEGER PRIMARY KEY)"));
        if (testCase.begin) {
            holder.execute(QString::fromLatin1(testCase.begin));
            holder.execute(QStringLiteral("INSERT INTO ZSHORTCUT VALUES (1)"));
        }
        EXPECT_EQ(Cli::isLockedAgainstReaders(path.toStdString()), testCase.locked);
        EXPECT_EQ(readableAtOnce(path), !testCase.locked);
        if (testCase.begin) {
            holder.execute(QStringLiteral("ROLLBACK"));
            // The holder is still connected here, so an open connection alone must not count as a
            // lock.
            EXPECT_FALSE(Cli::isLockedAgainstReaders(path.toStdString())) << "once the lock ends";
        }
    }
    // A library that does not exist is reported as not locked.
    EXPECT_FALSE(Cli::isLockedAgainstReaders((TestFiles::testFolder() / "missing.sqlite").string()));
}

TEST(LibraryLock, TheLibraryIsTheOneInTheHomeFolder) {
    // HOME must be set, because a string cannot be built from a null pointer.
    EXPECT_EQ(Cli::shortcutsLibraryPath(),
              std::string(std::getenv("HOME")) + "/Library/Shortcuts/Shortcuts.sqlite");
}
