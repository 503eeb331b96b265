/*
 * Tests the queue and the file snapshot against real SQLite files in the test's temporary home.
 * The queue tests cover commit and rollback, refusal of writes, argument binding, URI names, busy
 * handling, attaching, and use from several threads. Failures are mostly checked by SQLite result
 * code, which shows who refused and why, and are often followed by a row count to show that
 * nothing was changed. The last test replaces and removes a file to check how snapshots compare.
 */
#include <cstdio>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include "Database/DatabaseError.h"
#include "Database/DatabaseFileState.h"
#include "Database/DatabaseQueue.h"
#include "TestSupport/TemporaryHome.h"

namespace {

// Another name gives a second file in the same directory, for tests that attach or replace
// databases.
QString databasePath(const QString& name = QStringLiteral("test.sqlite")) {
    return TestSupport::currentHome().path() + QLatin1Char('/') + name;
}

// The table is created without IF NOT EXISTS, so call this once per path in a test and use
// DatabaseQueue::open to reopen. The UNIQUE name gives tests an easy way to make an insert fail.
std::shared_ptr<DatabaseQueue> openWithTable(const QString& path = databasePath()) {
    auto queue = DatabaseQueue::open(path);
    queue->write([](DatabaseConnection& db) {
        db.execute(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"));
    });
    return queue;
}

// COUNT(*) gives one row even for an empty table, so value() has something to return. This is a
// read on the queue and therefore fails when called from the queue's own work.
qint64 count(DatabaseQueue& queue) {
    return queue.read([](DatabaseConnection& db) {
        return db
            .fetchOne(QStringLiteral("SELECT COUNT(*) AS n FROM items"), {},
                      [](const DatabaseRow& row) { return row.integer("n"); })
            .value();
    });
}

// Gives SQLITE_OK when nothing was thrown. Exceptions of other types pass through and fail the
// test.
int resultCodeOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const DatabaseError& error) {
        return error.resultCode();
    }
    return SQLITE_OK;
}

} // namespace

TEST(DatabaseQueue, WriteCommitsAndReturnsTheWorksResult) {
    auto queue = openWithTable();
    const int changed = queue->write([](DatabaseConnection& db) {
        return db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?), (?)"),
                          {QStringLiteral("a"), QStringLiteral("b")});
    });
    EXPECT_EQ(changed, 2);

    // A second connection sees only committed rows, so the count proves the commit and not just
    // the insert.
    auto reopened = DatabaseQueue::open(databasePath());
    EXPECT_EQ(count(*reopened), 2);
}

TEST(DatabaseQueue, WriteThatThrowsRollsBackEverythingItDid) {
    auto queue = openWithTable();
    const int code = resultCodeOf([&] {
        queue->write([](DatabaseConnection& db) {
            db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("kept?")});
            // The repeated name breaks the UNIQUE rule after the first insert has succeeded, so
            // the transaction holds a row that must disappear.
            db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("kept?")});
        });
    });
    // The caller gets the insert's own error; the rollback that follows it does not replace it.
    EXPECT_EQ(code, SQLITE_CONSTRAINT);
    EXPECT_EQ(count(*queue), 0);
    // The connection is usable afterwards: no transaction was left open.
    queue->write([](DatabaseConnection& db) {
        db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("next")});
    });
    EXPECT_EQ(count(*queue), 1);
}

TEST(DatabaseQueue, ReadRefusesWritesAndLeavesLaterWritesAllowed) {
    auto queue = openWithTable();
    const int code = resultCodeOf([&] {
        queue->read([](DatabaseConnection& db) {
            db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("sneaky")});
        });
    });
    // The queue was opened for writing, so this refusal comes from the query_only setting that is
    // on while a read runs.
    EXPECT_EQ(code, SQLITE_READONLY);
    EXPECT_EQ(count(*queue), 0);
    // Succeeds only if query_only was switched off again after the read that threw.
    queue->write([](DatabaseConnection& db) {
        db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("allowed")});
    });
    EXPECT_EQ(count(*queue), 1);
}

TEST(DatabaseQueue, ArgumentsAreBoundNeverPastedAndMustMatchTheParameters) {
    auto queue = openWithTable();
    // Pasted into the SQL, this text would end the string literal and drop the table; bound, it is
    // an ordinary name and comes back unchanged.
    const QString hostile = QStringLiteral("x'); DROP TABLE items; --");
    queue->write([&](DatabaseConnection& db) {
        db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {hostile});
    });
    const auto name = queue->read([](DatabaseConnection& db) {
        return db.fetchOne(QStringLiteral("SELECT name FROM items"), {},
                           [](const DatabaseRow& row) { return row.text("name"); });
    });
    EXPECT_EQ(name, hostile);

    // The statement has one parameter, so no argument and two arguments are both wrong.
    for (const DatabaseArguments& wrong : {DatabaseArguments{}, DatabaseArguments{1, 2}}) {
        EXPECT_EQ(resultCodeOf([&] {
                      queue->write([&](DatabaseConnection& db) {
                          db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), wrong);
                      });
                  }),
                  SQLITE_RANGE);
    }
    // Only the first insert counts: the two mismatched ones added no row.
    EXPECT_EQ(count(*queue), 1);
}

TEST(DatabaseQueue, PreparationRunsOnTheConnectionBeforeAnyWork) {
    DatabaseConfiguration configuration;
    int preparations = 0;
    configuration.prepareDatabase = [&](DatabaseConnection& db) {
        ++preparations;
        // SQLite keeps this setting per connection and ignores the change inside a transaction.
        // Reading 1 later therefore shows that the preparation ran on the queue's own connection
        // and outside a transaction.
        db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    };
    auto queue = DatabaseQueue::open(databasePath(), configuration);
    EXPECT_EQ(preparations, 1);
    const auto foreignKeys = queue->read([](DatabaseConnection& db) {
        return db.fetchOne(QStringLiteral("PRAGMA foreign_keys"), {},
                           [](const DatabaseRow& row) { return row.integer("foreign_keys"); });
    });
    EXPECT_EQ(foreignKeys, 1);
}

TEST(DatabaseQueue, ReadOnlyQueueNeverCreatesTheFileAndNeverWrites) {
    DatabaseConfiguration readOnly;
    readOnly.readOnly = true;
    const QString missing = databasePath(QStringLiteral("missing.sqlite"));
    // Without the create flag SQLite cannot open a missing file, and the check after this one
    // makes sure that the attempt left none behind.
    EXPECT_EQ(resultCodeOf([&] { DatabaseQueue::open(missing, readOnly); }), SQLITE_CANTOPEN);
    EXPECT_FALSE(QFile::exists(missing));

    // The writing queue is a temporary and is gone at the end of this statement, before the
    // read-only one opens.
    openWithTable()->write([](DatabaseConnection& db) {
        db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("one")});
    });
    auto queue = DatabaseQueue::open(databasePath(), readOnly);
    EXPECT_TRUE(queue->isReadOnly());
    EXPECT_EQ(count(*queue), 1);
    // The work is empty, so the refusal can only come from the queue's own check and not from a
    // statement.
    EXPECT_EQ(resultCodeOf([&] { queue->write([](DatabaseConnection&) {}); }), SQLITE_READONLY);
    // A read-only queue does not use query_only for its reads; here SQLite refuses because the
    // connection itself was opened read-only.
    EXPECT_EQ(resultCodeOf([&] {
                  queue->read(
                      [](DatabaseConnection& db) { db.execute(QStringLiteral("DELETE FROM items")); });
              }),
              SQLITE_READONLY);
    // Outside a transaction the read-only connection still refuses writes, and can still attach.
    EXPECT_EQ(resultCodeOf([&] {
                  queue->runOutsideTransaction(
                      [](DatabaseConnection& db) { db.execute(QStringLiteral("DELETE FROM items")); });
              }),
              SQLITE_READONLY);
    // The file to attach is created by a writable queue first, because the read-only connection
    // could not create it.
    openWithTable(databasePath(QStringLiteral("other.sqlite")));
    queue->runOutsideTransaction([](DatabaseConnection& db) {
        db.execute(QStringLiteral("ATTACH DATABASE ? AS other"),
                   {databasePath(QStringLiteral("other.sqlite"))});
    });
    // The attached file has an empty table of the same name, but a bare name is looked up in the
    // main database first, so the count is 1 and not 0.
    EXPECT_EQ(count(*queue), 1);
}

TEST(DatabaseQueue, UriFileNamesAreHonouredForTheFileAndForAttach) {
    openWithTable()->write([](DatabaseConnection& db) {
        db.execute(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("one")});
    });
    // Full encoding keeps special characters of the path from being read as URI syntax; the query
    // part then asks SQLite for read-only access.
    const QString uri =
        QUrl::fromLocalFile(databasePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");

    // Opened with the default configuration, so the queue does not think itself read-only and lets
    // the write through to SQLite. The refusal below therefore proves that "mode=ro" was
    // understood.
    auto direct = DatabaseQueue::open(uri);
    EXPECT_EQ(count(*direct), 1);
    EXPECT_EQ(resultCodeOf([&] {
                  direct->write(
                      [](DatabaseConnection& db) { db.execute(QStringLiteral("DELETE FROM items")); });
              }),
              SQLITE_READONLY);

    auto other = DatabaseQueue::open(databasePath(QStringLiteral("other.sqlite")));
    other->write(
        [&](DatabaseConnection& db) { db.execute(QStringLiteral("ATTACH DATABASE ? AS source"), {uri}); });
    // An attachment belongs to the connection, so it is still there in this later piece of work.
    const auto attachedCount = other->read([](DatabaseConnection& db) {
        return db.fetchOne(QStringLiteral("SELECT COUNT(*) AS n FROM source.items"), {},
                           [](const DatabaseRow& row) { return row.integer("n"); });
    });
    EXPECT_EQ(attachedCount, 1);
    // The main database here is writable; the insert fails because the attached one was opened
    // through the read-only URI.
    EXPECT_EQ(resultCodeOf([&] {
                  other->write([](DatabaseConnection& db) {
                      db.execute(QStringLiteral("INSERT INTO source.items (name) VALUES ('two')"));
                  });
              }),
              SQLITE_READONLY);
}

TEST(DatabaseQueue, SerializesWorkFromManyThreads) {
    DatabaseConfiguration fast;
    // Spares the wait for the disk at each commit, since the threads below make 8 * 40 = 320 of
    // them.
    fast.prepareDatabase = [](DatabaseConnection& db) {
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    };
    auto queue = DatabaseQueue::open(databasePath(), fast);
    queue->write([](DatabaseConnection& db) {
        db.execute(QStringLiteral("CREATE TABLE counter (value INTEGER NOT NULL)"));
        db.execute(QStringLiteral("INSERT INTO counter VALUES (0)"));
    });
    constexpr int threadCount = 8;
    constexpr int incrementsPerThread = 40;
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // The threads use the queue by reference, so they must be joined before this test returns.
        threads.emplace_back([&] {
            for (int step = 0; step < incrementsPerThread; ++step) {
                // Read and write in separate statements: only serialization keeps the count exact.
                queue->write([](DatabaseConnection& db) {
                    // If two threads could both read 5 here, both would write 6 and one step would
                    // be lost.
                    const qint64 value =
                        db.fetchOne(QStringLiteral("SELECT value FROM counter"), {},
                                    [](const DatabaseRow& row) { return row.integer("value"); })
                            .value();
                    db.execute(QStringLiteral("UPDATE counter SET value = ?"), {value + 1});
                });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto total = queue->read([](DatabaseConnection& db) {
        return db.fetchOne(QStringLiteral("SELECT value FROM counter"), {},
                           [](const DatabaseRow& row) { return row.integer("value"); });
    });
    // 8 threads with 40 steps each must give exactly 320.
    EXPECT_EQ(total, threadCount * incrementsPerThread);
}

TEST(DatabaseQueue, WorkCallingBackIntoItsQueueFailsInsteadOfDeadlocking) {
    auto queue = openWithTable();
    // The inner read is recognised by its thread before the mutex is taken, so it throws instead
    // of waiting for itself. The error then passes out through the outer write.
    EXPECT_EQ(resultCodeOf([&] { queue->write([&](DatabaseConnection&) { count(*queue); }); }),
              SQLITE_MISUSE);
    // The queue works again afterwards: the owner mark and the lock were released when the error
    // passed through.
    EXPECT_EQ(count(*queue), 0);
}

TEST(DatabaseQueue, BusyDatabaseIsRetriedForTheConfiguredTimeThenFails) {
    openWithTable();
    // A plain connection outside the queue, so it can hold SQLite's file lock while the queue
    // tries to write.
    SQLite::Database holder(databasePath().toStdString(), SQLite::OPEN_READWRITE);
    DatabaseConfiguration impatient;
    // Zero means no waiting, so the test gets its busy error at once.
    impatient.busyTimeout = std::chrono::milliseconds(0);
    auto queue = DatabaseQueue::open(databasePath(), impatient);
    const auto timeout = DatabaseQueue::open(databasePath())->read([](DatabaseConnection& db) {
        return db.fetchOne(QStringLiteral("PRAGMA busy_timeout"), {},
                           [](const DatabaseRow& row) { return row.integer("timeout"); });
    });
    EXPECT_EQ(timeout, DatabaseConfiguration().busyTimeout.count());

    holder.exec("BEGIN EXCLUSIVE");
    // The work is empty: taking the write lock at the start of the transaction is already what
    // fails.
    EXPECT_EQ(resultCodeOf([&] { queue->write([](DatabaseConnection&) {}); }), SQLITE_BUSY);
    holder.exec("COMMIT");
    // Once the lock is released the same queue can write, so the busy error left nothing broken
    // behind.
    EXPECT_NO_THROW(queue->write([](DatabaseConnection&) {}));
}

TEST(DatabaseQueue, DetachWorksOnlyOutsideATransaction) {
    openWithTable(databasePath(QStringLiteral("other.sqlite")));
    auto queue = openWithTable();
    const auto attach = [&] {
        queue->runOutsideTransaction([](DatabaseConnection& db) {
            db.execute(QStringLiteral("ATTACH DATABASE ? AS other"),
                       {databasePath(QStringLiteral("other.sqlite"))});
        });
    };
    // The same statement is run both ways below, so the transaction is the only difference between
    // failure and success.
    const auto detach = [](DatabaseConnection& db) { db.execute(QStringLiteral("DETACH DATABASE other")); };
    attach();
    EXPECT_EQ(resultCodeOf([&] { queue->write(detach); }), SQLITE_ERROR);
    queue->runOutsideTransaction(detach);
    // Detached: the name can be attached again, and no transaction was left open.
    attach();
    EXPECT_FALSE(queue->runOutsideTransaction([](DatabaseConnection& db) { return db.isInTransaction(); }));
}

TEST(DatabaseFileState, TellsAReplacedFileFromAChangedOne) {
    const QString path = databasePath();
    const QString replacement = databasePath(QStringLiteral("replacement.sqlite"));
    openWithTable();
    const DatabaseFileState first = DatabaseFileState::of(path);
    ASSERT_TRUE(first.exists);
    // Made while the first file still exists, so the two cannot share an inode.
    openWithTable(replacement);

    {
        // The block closes this queue before the next snapshot, so the state is taken with the
        // write finished and the connection gone.
        auto queue = DatabaseQueue::open(path);
        queue->write([](DatabaseConnection& db) {
            db.execute(QStringLiteral("INSERT INTO items (name) VALUES ('written')"));
        });
    }
    const DatabaseFileState written = DatabaseFileState::of(path);
    EXPECT_TRUE(written.isSameFile(first)) << "a write keeps the file";
    // A small insert may fit into the pages the file already has; the size then stays the same and
    // the modification time has to show the change.
    EXPECT_NE(written, first) << "but changes its state";

    // Renaming over the path keeps the replacement's own inode, which is what marks it as another
    // file.
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
    const DatabaseFileState replaced = DatabaseFileState::of(path);
    EXPECT_TRUE(replaced.exists);
    EXPECT_FALSE(replaced.isSameFile(first)) << "another inode at the same path";

    ASSERT_TRUE(QFile::remove(path));
    const DatabaseFileState missing = DatabaseFileState::of(path);
    EXPECT_FALSE(missing.exists);
    // Even compared with itself a missing file gives false, because both sides must exist.
    EXPECT_FALSE(missing.isSameFile(missing)) << "a missing file is no file to keep reading";
}
