/*
 * Checks the move of an old read marker into the current store: the store is read first, then the
 * legacy keys one by one, then the marker is saved, and only after that are the old keys removed.
 * The table and the failure tests use fakes, whose call lists prove which steps were reached. The
 * later tests run the same move on in-memory defaults, where store and legacy source may share one
 * set of keys, and check both of those classes alone.
 */
#include <memory>

#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Vantry/Vantry/LegacyChangelogMigration.h"
#include "Vantry/Vantry/Tests/ChangelogStoreFakes.h"
#include "Vantry/Vantry/UserDefaultsChangelogStore.h"
#include "Vantry/Vantry/UserDefaultsLegacyChangelogSource.h"

using Concurrency::TestClockScope;

namespace {

// The two legacy keys in the order in which the migration asks for them. Expected call texts
// further down spell both out, so a change here has to be made there too.
const QString primary = QStringLiteral("changelog");
const QString secondary = QStringLiteral("6055e27a");

// Runs everything that is ready and then takes the result. It uses EXPECT because the ASSERT
// macros return without a value and so do not compile in a function that returns one. The helper
// does not move the time, so a task that sleeps would still be unfinished.
template <typename T>
T finished(TestClockScope& clock, const Concurrency::Task<T>& task) {
    clock->runUntilIdle();
    EXPECT_TRUE(task.isFinished());
    return task.value();
}

// One run of the migration: what store and source hold before, the result, what both hold after,
// and the exact calls the source gets. The call list is compared whole, so one needless read fails
// the row.
struct MigrationCase {
    const char* name;
    std::optional<QString> stored;
    QMap<QString, QString> legacy;
    LegacyChangelogMigrationResult expected;
    std::optional<QString> storedAfter;
    QMap<QString, QString> legacyAfter;
    QStringList sourceCalls;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// the struct. Failure messages then show the row's name in place of its raw bytes.
void PrintTo(const MigrationCase& migration, std::ostream* out) {
    *out << migration.name;
}

class Migration : public testing::TestWithParam<MigrationCase> {};

TEST_P(Migration, MovesTheFirstLegacyMarkerOnce) {
    const MigrationCase& row = GetParam();
    TestClockScope clock;
    auto store = std::make_shared<InMemoryChangelogStore>();
    // Set directly, not through a save, so the fake starts in the wanted state without a logged
    // call.
    store->checksum = row.stored;
    auto source = std::make_shared<InMemoryLegacyChangelogSource>();
    source->values = row.legacy;

    EXPECT_EQ(finished(clock, LegacyChangelogMigration::run(store, source)), row.expected);
    EXPECT_EQ(store->checksum, row.storedAfter);
    EXPECT_EQ(source->values, row.legacyAfter);
    EXPECT_EQ(source->calls, row.sourceCalls);
}

// Uses the two keys above while it is initialised. Constants of one source file are set up in the
// order they are written, so this one has to stay below them.
const QMap<QString, QString> bothKeys{{primary, QStringLiteral("aaa")}, {secondary, QStringLiteral("bbb")}};

// A filled store means that the source is not called at all. Otherwise the second key is asked for
// only when the first is absent, yet both are removed together in one call after either is found.
// With "aaa" and "bbb" present, "aaa" is saved and "bbb" is dropped unread. An empty text is a
// marker like any other, and with no marker found nothing is removed, so the unrelated key stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, Migration,
    testing::Values(
        MigrationCase{"already migrated keeps both legacy keys",
                      QStringLiteral("current"),
                      bothKeys,
                      LegacyChangelogMigrationResult::alreadyMigrated(),
                      QStringLiteral("current"),
                      bothKeys,
                      {}},
        MigrationCase{"only the second key",
                      std::nullopt,
                      {{secondary, QStringLiteral("bbb")}},
                      LegacyChangelogMigrationResult::migrated(QStringLiteral("bbb")),
                      QStringLiteral("bbb"),
                      {},
                      {QStringLiteral("value changelog"), QStringLiteral("value 6055e27a"),
                       QStringLiteral("remove changelog,6055e27a")}},
        MigrationCase{"both keys: the first wins, the second is never read",
                      std::nullopt,
                      bothKeys,
                      LegacyChangelogMigrationResult::migrated(QStringLiteral("aaa")),
                      QStringLiteral("aaa"),
                      {},
                      {QStringLiteral("value changelog"), QStringLiteral("remove changelog,6055e27a")}},
        MigrationCase{"an empty text counts",
                      std::nullopt,
                      {{primary, QString()}},
                      LegacyChangelogMigrationResult::migrated(QString()),
                      QString(),
                      {},
                      {QStringLiteral("value changelog"), QStringLiteral("remove changelog,6055e27a")}},
        MigrationCase{"nothing to migrate",
                      std::nullopt,
                      {{QStringLiteral("other"), QStringLiteral("x")}},
                      LegacyChangelogMigrationResult::nothingToMigrate(),
                      std::nullopt,
                      {{QStringLiteral("other"), QStringLiteral("x")}},
                      {QStringLiteral("value changelog"), QStringLiteral("value 6055e27a")}}));

TEST(LegacyChangelogMigration, AFailingSaveKeepsBothLegacyKeys) {
    TestClockScope clock;
    auto store = std::make_shared<InMemoryChangelogStore>();
    store->failsSaving = true;
    auto source = std::make_shared<InMemoryLegacyChangelogSource>();
    source->values = bothKeys;

    auto run = LegacyChangelogMigration::run(store, source);
    // The marker "aaa" is read and its save throws. The source has then seen one read and no
    // removal, so a later run can try again with both keys intact.
    clock->runUntilIdle();
    ASSERT_TRUE(run.isFinished());
    // The error is kept in the task and comes out when its value is asked for, not when the
    // migration is started.
    EXPECT_THROW(run.value(), ErrorException);
    EXPECT_EQ(source->values, bothKeys);
    EXPECT_EQ(source->calls, QStringList{QStringLiteral("value changelog")});
}

TEST(LegacyChangelogMigration, AFailingStoreReadNeverReachesTheSource) {
    TestClockScope clock;
    auto store = std::make_shared<InMemoryChangelogStore>();
    store->failsReading = true;
    auto source = std::make_shared<InMemoryLegacyChangelogSource>();
    source->values = bothKeys;

    auto run = LegacyChangelogMigration::run(store, source);
    clock->runUntilIdle();
    ASSERT_TRUE(run.isFinished());
    // Written as try and catch, not as EXPECT_THROW, so that the error itself can be compared with
    // the one the fake throws. The line after the call reports a run that ends without any error.
    try {
        run.value();
        ADD_FAILURE() << "no error";
    } catch (const ErrorException& error) {
        EXPECT_EQ(error.error(), InMemoryChangelogStore::failure());
    }
    // No calls at all: a failed read must not be taken for an empty store, which would let an old
    // marker replace the current one.
    EXPECT_TRUE(source->calls.isEmpty());
}

TEST(LegacyChangelogMigration, TheApplicationsOwnMarkerSurvivesTheRemovalOfItsKey) {
    TestClockScope clock;
    const auto defaults = Platform::UserDefaults::inMemory();
    // Only the second key is filled. The store below keeps its own marker under the first key in
    // the same defaults, so a value there would count as already migrated.
    defaults->set(QStringLiteral("bbb"), secondary);
    auto store = std::make_shared<UserDefaultsChangelogStore>(defaults, primary);
    auto source = std::make_shared<UserDefaultsLegacyChangelogSource>(defaults);

    EXPECT_EQ(finished(clock, LegacyChangelogMigration::run(store, source)),
              LegacyChangelogMigrationResult::migrated(QStringLiteral("bbb")));
    // The marker moves from the second key to "changelog", which is both the store's key and one
    // of the legacy keys to be removed. Removing it like the others, after the save, would lose
    // the marker just written.
    EXPECT_EQ(defaults->stringForKey(primary), QStringLiteral("bbb"));
    EXPECT_EQ(defaults->stringForKey(secondary), std::nullopt);
    EXPECT_EQ(finished(clock, store->acknowledgedChecksum()), QStringLiteral("bbb"));

    // The next launch finds the marker in the store and touches nothing.
    defaults->set(QStringLiteral("ccc"), secondary);
    EXPECT_EQ(finished(clock, LegacyChangelogMigration::run(store, source)),
              LegacyChangelogMigrationResult::alreadyMigrated());
    EXPECT_EQ(defaults->stringForKey(secondary), QStringLiteral("ccc"));
}

TEST(LegacyChangelogMigration, AStoreInAnotherSuiteLetsBothLegacyKeysGo) {
    TestClockScope clock;
    const auto legacyDefaults = Platform::UserDefaults::inMemory();
    legacyDefaults->set(QStringLiteral("aaa"), primary);
    // The store uses the same key name as the source but in separate defaults. The old "changelog"
    // entry is therefore not the store's own marker and has to go, unlike in the test above.
    const auto storeDefaults = Platform::UserDefaults::inMemory();
    auto store = std::make_shared<UserDefaultsChangelogStore>(storeDefaults, primary);
    auto source = std::make_shared<UserDefaultsLegacyChangelogSource>(legacyDefaults);

    EXPECT_EQ(finished(clock, LegacyChangelogMigration::run(store, source)),
              LegacyChangelogMigrationResult::migrated(QStringLiteral("aaa")));
    EXPECT_EQ(storeDefaults->stringForKey(primary), QStringLiteral("aaa"));
    EXPECT_EQ(legacyDefaults->stringForKey(primary), std::nullopt);
}

TEST(UserDefaultsChangelogStore, KeepsTheMarkerUnderItsKey) {
    TestClockScope clock;
    const auto defaults = Platform::UserDefaults::inMemory();
    UserDefaultsChangelogStore store(defaults, QStringLiteral("marker"));
    EXPECT_EQ(finished(clock, store.acknowledgedChecksum()), std::nullopt);

    auto save = store.saveAcknowledgedChecksum(QStringLiteral("abc"));
    clock->runUntilIdle();
    EXPECT_NO_THROW(save.value());
    // A second store on the same defaults reads what the first one saved, so the marker lives in
    // the defaults and not in the object. The temporary store lasts until the whole expression is
    // done, long enough for its task to finish inside the helper.
    EXPECT_EQ(finished(clock,
                       UserDefaultsChangelogStore(defaults, QStringLiteral("marker")).acknowledgedChecksum()),
              QStringLiteral("abc"));
    // Overwrites the marker with a value of another type. The store is expected to answer as if
    // nothing were stored, without an error.
    defaults->set(QVariantList{QStringLiteral("abc")}, QStringLiteral("marker"));
    EXPECT_EQ(finished(clock, store.acknowledgedChecksum()), std::nullopt) << "a list is no marker";
}

TEST(UserDefaultsLegacyChangelogSource, RemovingAbsentKeysIsNoError) {
    TestClockScope clock;
    const auto defaults = Platform::UserDefaults::inMemory();
    defaults->set(QStringLiteral("kept"), QStringLiteral("other"));
    UserDefaultsLegacyChangelogSource source(defaults);
    // Neither key was ever set. Taking the value afterwards would throw if the removal had failed,
    // and the unrelated entry shows that nothing else was removed.
    auto removal = source.removeValues({primary, secondary});
    clock->runUntilIdle();
    EXPECT_NO_THROW(removal.value());
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("other")), QStringLiteral("kept"));
    EXPECT_EQ(finished(clock, source.value(QStringLiteral("other"))), QStringLiteral("kept"));
}

} // namespace
