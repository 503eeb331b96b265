/*
 * Tests migrations against a real SQLite file in the test's temporary home: order, running once
 * per file, rollback after a failure, and refusal on a read-only queue. A helper with two
 * migrations counts how often each body starts, which separates "ran again" from "was skipped".
 * Creating it anew with the same file plays the part of a program restart.
 */
#include <gtest/gtest.h>

#include "Database/DatabaseError.h"
#include "Database/DatabaseMigrator.h"
#include "TestSupport/TemporaryHome.h"

namespace {

// Tests reopen the file by calling this again, so it has to give the same path throughout a test.
QString databasePath() {
    return TestSupport::currentHome().path() + QStringLiteral("/migrated.sqlite");
}

// Starts a read of its own, so it must not be called from work already running on the same queue.
bool hasTable(DatabaseQueue& queue, const QString& name) {
    return queue.read([&](DatabaseConnection& db) {
        return db
            .fetchOne(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"),
                      {name}, [](const DatabaseRow& row) { return row.text("name"); })
            .has_value();
    });
}

// The migrations capture this object's address to reach the counters, so it must stay where it was
// built: a copy would still count into the original.
struct CountingMigrator {
    DatabaseMigrator migrator;
    int firstRuns = 0;
    int secondRuns = 0;

    CountingMigrator() {
        migrator.registerMigration(QStringLiteral("v1"), [this](DatabaseConnection& db) {
            ++firstRuns;
            db.executeScript(QStringLiteral("CREATE TABLE a (x INTEGER); CREATE INDEX a_x ON a(x);"));
        });
        migrator.registerMigration(QStringLiteral("v2"), [this](DatabaseConnection& db) {
            ++secondRuns;
            db.execute(QStringLiteral("CREATE TABLE b (y INTEGER)"));
        });
    }
};

} // namespace

TEST(DatabaseMigrator, RunsEachMigrationOncePerFileInOrderAndRecordsIt) {
    {
        CountingMigrator counting;
        auto queue = DatabaseQueue::open(databasePath());
        counting.migrator.migrate(*queue);
        // The second run finds both names recorded and calls neither migration, so the counters
        // stay at 1.
        counting.migrator.migrate(*queue);
        EXPECT_EQ(counting.firstRuns, 1);
        EXPECT_EQ(counting.secondRuns, 1);
        EXPECT_EQ(DatabaseMigrator::appliedMigrations(*queue),
                  (QStringList{QStringLiteral("v1"), QStringLiteral("v2")}));
    }
    // The counters start at zero again while the file keeps its records, so zero runs here shows
    // that the file, not the migrator, remembers.
    CountingMigrator afterRestart;
    auto reopened = DatabaseQueue::open(databasePath());
    afterRestart.migrator.migrate(*reopened);
    EXPECT_EQ(afterRestart.firstRuns, 0);
    EXPECT_EQ(afterRestart.secondRuns, 0);
    EXPECT_TRUE(hasTable(*reopened, QStringLiteral("a")));
    EXPECT_TRUE(hasTable(*reopened, QStringLiteral("b")));
}

TEST(DatabaseMigrator, AFailedMigrationLeavesNoTraceAndStopsTheLaterOnes) {
    auto queue = DatabaseQueue::open(databasePath());
    DatabaseMigrator failing;
    failing.registerMigration(QStringLiteral("v1"), [](DatabaseConnection& db) {
        db.execute(QStringLiteral("CREATE TABLE half (x INTEGER)"));
        // Creating the same table twice fails on the second statement, after the first has already
        // changed the schema, so there is something to roll back.
        db.execute(QStringLiteral("CREATE TABLE half (x INTEGER)"));
    });
    bool laterRan = false;
    failing.registerMigration(QStringLiteral("v2"), [&](DatabaseConnection&) { laterRan = true; });

    EXPECT_THROW(failing.migrate(*queue), DatabaseError);
    EXPECT_FALSE(laterRan);
    EXPECT_FALSE(hasTable(*queue, QStringLiteral("half")));
    // The bookkeeping table was created in the same transaction and is gone too; the list is empty
    // because that table is looked for first.
    EXPECT_TRUE(DatabaseMigrator::appliedMigrations(*queue).isEmpty());

    // The name "v1" is used again on purpose: it runs now only because the failed attempt left no
    // record.
    CountingMigrator fixed;
    fixed.migrator.migrate(*queue);
    EXPECT_EQ(fixed.firstRuns, 1);
    EXPECT_EQ(DatabaseMigrator::appliedMigrations(*queue),
              (QStringList{QStringLiteral("v1"), QStringLiteral("v2")}));
}

TEST(DatabaseMigrator, ReadOnlyQueueCannotBeMigrated) {
    // Creates the file, since a read-only open would not.
    DatabaseQueue::open(databasePath());
    DatabaseConfiguration readOnly;
    readOnly.readOnly = true;
    auto queue = DatabaseQueue::open(databasePath(), readOnly);
    CountingMigrator counting;
    EXPECT_THROW(counting.migrator.migrate(*queue), DatabaseError);
    // The queue refuses the write before calling the work, so no migration body starts.
    EXPECT_EQ(counting.firstRuns, 0);
    // Reading the list must work without the bookkeeping table, which this connection could not
    // create.
    EXPECT_TRUE(DatabaseMigrator::appliedMigrations(*queue).isEmpty());
}
