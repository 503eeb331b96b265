/*
 * Checks how a list of dates survives the trip through user defaults, what is refused on reading,
 * and when two keys stand for the same value. The tests use in-memory stores, which keeps them
 * apart from each other and from real settings; the last one also swaps the standard store and
 * puts it back.
 */
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Platform/UserDefaults/UserDefaults.h"
#include "State/DateArrayUserDefaultsKey.h"

namespace {

// Whole seconds in UTC, so the value loses nothing in a property list and does not depend on the
// local time zone.
QDateTime date(int day) {
    return QDateTime(QDate(2025, 3, day), QTime(10, 20, 30), QTimeZone::utc());
}

} // namespace

TEST(DateArrayUserDefaultsKey, SavedDatesLoadBackInOrder) {
    const auto store = Platform::UserDefaults::inMemory();
    const DateArrayUserDefaultsKey key(QStringLiteral("migrationHistory"), store);
    EXPECT_EQ(key.load(), std::nullopt) << "nothing stored: the shared value takes its default";

    // The later day comes first, so a list sorted on saving or loading would fail the comparison.
    key.save({date(5), date(2)});
    EXPECT_EQ(key.load(), (QList<QDateTime>{date(5), date(2)}));
    // An empty list must come back as an empty list, distinct from the nullopt of a key that was
    // not written.
    key.save({});
    EXPECT_EQ(key.load(), QList<QDateTime>{});
    EXPECT_EQ(store->arrayForKey(QStringLiteral("migrationHistory")), QVariantList{});
}

TEST(DateArrayUserDefaultsKey, AnythingButAnArrayOfDatesReadsAsNothingStoredAndIsLeftAlone) {
    const auto store = Platform::UserDefaults::inMemory();
    const DateArrayUserDefaultsKey key(QStringLiteral("migrationHistory"), store);
    // A bare string is no array, the second value has one good date followed by text, and the
    // third holds a number. The middle case shows that the good date is not returned on its own.
    const QVariant stored[] = {
        QVariant(QStringLiteral("2025-03-05")),
        QVariant(QVariantList{QVariant(date(5)), QVariant(QStringLiteral("not a date"))}),
        QVariant(QVariantList{QVariant(qint64(42))}),
    };
    for (const QVariant& value : stored) {
        store->set(value, QStringLiteral("migrationHistory"));
        EXPECT_EQ(key.load(), std::nullopt) << value.toString().toStdString();
        // Reading must not erase or rewrite a value it cannot use.
        EXPECT_EQ(store->objectForKey(QStringLiteral("migrationHistory")), value);
    }
}

TEST(DateArrayUserDefaultsKey, KeysShareAValueOnlyForTheSameTextAndStore) {
    const auto store = Platform::UserDefaults::inMemory();
    const auto otherStore = Platform::UserDefaults::inMemory();
    const DateArrayUserDefaultsKey first(QStringLiteral("migrationHistory"), store);
    const DateArrayUserDefaultsKey second(QStringLiteral("migrationHistory"), store);
    const DateArrayUserDefaultsKey elsewhere(QStringLiteral("migrationHistory"), otherStore);
    const DateArrayUserDefaultsKey otherKey(QStringLiteral("otherHistory"), store);

    EXPECT_EQ(first.id(), second.id());
    // Equal IDs must hash alike, or the set below could keep both.
    EXPECT_EQ(qHash(first.id()), qHash(second.id()));
    EXPECT_FALSE(first.id() == elsewhere.id());
    EXPECT_FALSE(first.id() == otherKey.id());
    // Three IDs go in and two remain: first and second collapse into one, while the other store
    // keeps elsewhere separate.
    EXPECT_EQ((QSet<DateArrayUserDefaultsKey::ID>{first.id(), second.id(), elsewhere.id()}).size(), 2);
}

TEST(DateArrayUserDefaultsKey, TheMigrationHistoryLivesInTheStandardDefaults) {
    const auto store = Platform::UserDefaults::inMemory();
    // Must come before migrationHistory(), because a key picks up the standard store when it is
    // constructed.
    Platform::UserDefaults::setStandardForTesting(store);
    const DateArrayUserDefaultsKey history = DateArrayUserDefaultsKey::migrationHistory();
    EXPECT_EQ(history.key(), QStringLiteral("migrationHistory"));
    // A key that fell back to the standard store and one given that store explicitly are the same
    // value.
    EXPECT_EQ(history.id(), DateArrayUserDefaultsKey(QStringLiteral("migrationHistory"), store).id());
    history.save({date(7)});
    EXPECT_EQ(store->arrayForKey(QStringLiteral("migrationHistory")), QVariantList{QVariant(date(7))});
    Platform::UserDefaults::resetStandardForTesting();
}
