/*
 * Checks the settings store through its public calls: what a typed read gives for each kind of
 * stored value, which form values take once stored, when change signals fire and on which thread,
 * and what reaches the file. Conversion and notification tests use a memory-only suite, so they
 * touch no file. Persistence tests write through one suite and then open a second on the same
 * path, because the second can know only what was written to disk. The standard suite is
 * process-wide state, so its test runs in a fixture that empties the slot before and after.
 */
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/TemporaryHome.h"

using Platform::UserDefaults;

namespace {

const QString key = QStringLiteral("setting");

// The zone is given explicitly so that expected dates do not depend on the time zone of the
// machine running the tests.
QDateTime utc(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

} // namespace

// One row of the conversion table: a stored value and what the four converting reads must give for
// it. The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
struct ReadingCase {
    const char* name;
    // An invalid QVariant stands for a key that holds nothing.
    QVariant stored;
    bool asBool;
    qint64 asInteger;
    double asDouble;
    // nullopt means the value has no text reading, which differs from an empty string: stored
    // empty text must come back as text.
    std::optional<QString> asText;
};

class UserDefaultsReadingRules : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(UserDefaultsReadingRules, ConvertStoredValuesLikeThePlatform) {
    const ReadingCase& entry = GetParam();
    auto defaults = UserDefaults::inMemory();
    // Setting an invalid QVariant goes down the removal path, so the row for a missing key skips
    // the call and reads an untouched suite.
    if (entry.stored.isValid()) {
        // Fatal on failure, because the reads below would otherwise describe a missing key instead
        // of this row's value.
        ASSERT_TRUE(defaults->set(entry.stored, key));
    }
    EXPECT_EQ(defaults->boolForKey(key), entry.asBool);
    EXPECT_EQ(defaults->integerForKey(key), entry.asInteger);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey(key), entry.asDouble);
    EXPECT_EQ(defaults->stringForKey(key), entry.asText);
}

// The rows pin the edges of the rules. Reals lose their fraction towards zero, so -0.75 is true as
// a Boolean but 0 as an integer, and 1e300 stops at the largest qint64. Text follows other rules
// than numbers: the number 2 is true, while the text "2" reads as the integer 2 but as false. Text
// is also read as a number despite surrounding spaces (" 42 " gives 42). Dates, data and
// containers convert to nothing, even data whose only byte is the character 1.
INSTANTIATE_TEST_SUITE_P(
    Table, UserDefaultsReadingRules,
    ::testing::Values(
        ReadingCase{"Missing", QVariant(), false, 0, 0.0, std::nullopt},
        ReadingCase{"True", QVariant(true), true, 1, 1.0, QStringLiteral("1")},
        ReadingCase{"False", QVariant(false), false, 0, 0.0, QStringLiteral("0")},
        ReadingCase{"Zero", QVariant(0), false, 0, 0.0, QStringLiteral("0")},
        ReadingCase{"Two", QVariant(2), true, 2, 2.0, QStringLiteral("2")},
        ReadingCase{"Negative", QVariant(qint64(-7)), true, -7, -7.0, QStringLiteral("-7")},
        ReadingCase{"Real", QVariant(2.5), true, 2, 2.5, QStringLiteral("2.5")},
        ReadingCase{"NegativeReal", QVariant(-0.75), true, 0, -0.75, QStringLiteral("-0.75")},
        ReadingCase{"HugeReal", QVariant(1e300), true, std::numeric_limits<qint64>::max(), 1e300,
                    QStringLiteral("1e+300")},
        ReadingCase{"TextYES", QVariant(QStringLiteral("YES")), true, 0, 0.0, QStringLiteral("YES")},
        ReadingCase{"TextYesMixedCase", QVariant(QStringLiteral("yEs")), true, 0, 0.0, QStringLiteral("yEs")},
        ReadingCase{"TextTrue", QVariant(QStringLiteral("TRUE")), true, 0, 0.0, QStringLiteral("TRUE")},
        ReadingCase{"TextOne", QVariant(QStringLiteral("1")), true, 1, 1.0, QStringLiteral("1")},
        ReadingCase{"TextNo", QVariant(QStringLiteral("NO")), false, 0, 0.0, QStringLiteral("NO")},
        ReadingCase{"TextOther", QVariant(QStringLiteral("maybe")), false, 0, 0.0, QStringLiteral("maybe")},
        ReadingCase{"TextTwo", QVariant(QStringLiteral("2")), false, 2, 2.0, QStringLiteral("2")},
        ReadingCase{"TextPaddedNumber", QVariant(QStringLiteral(" 42 ")), false, 42, 42.0,
                    QStringLiteral(" 42 ")},
        ReadingCase{"TextReal", QVariant(QStringLiteral("-3.9")), false, -3, -3.9, QStringLiteral("-3.9")},
        ReadingCase{"TextEmpty", QVariant(QString()), false, 0, 0.0, QString()},
        ReadingCase{"Date", QVariant(utc(2024, 5, 1, 8, 0, 0)), false, 0, 0.0, std::nullopt},
        ReadingCase{"Data", QVariant(QByteArray("1")), false, 0, 0.0, std::nullopt},
        ReadingCase{"Array", QVariant(QVariantList{true}), false, 0, 0.0, std::nullopt},
        ReadingCase{"Dictionary", QVariant(QVariantMap{{key, true}}), false, 0, 0.0, std::nullopt}),
    [](const ::testing::TestParamInfo<ReadingCase>& param) { return std::string(param.param.name); });

// Dates, data, arrays and dictionaries are read by exact type: a key holding another type gives
// none, just as a missing key does, with no conversion attempted.
TEST(UserDefaults, TypedReadsGiveNothingForOtherTypes) {
    auto defaults = UserDefaults::inMemory();
    const QDateTime date = utc(2023, 12, 31, 23, 59, 59);
    defaults->set(date, QStringLiteral("date"));
    // The length is passed because the first byte is zero; without it the array would end there
    // and be empty.
    defaults->set(QByteArray("\x00\xff", 2), QStringLiteral("data"));
    // A string list is stored as a general list, which is why arrayForKey finds it although it
    // asks for QVariantList.
    defaults->set(QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("array"));
    defaults->set(QVariantMap{{QStringLiteral("k"), 1}}, QStringLiteral("dictionary"));

    EXPECT_EQ(defaults->dateForKey(QStringLiteral("date")), date);
    EXPECT_EQ(defaults->dataForKey(QStringLiteral("data")), QByteArray("\x00\xff", 2));
    EXPECT_EQ(defaults->arrayForKey(QStringLiteral("array")),
              (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(defaults->dictionaryForKey(QStringLiteral("dictionary")),
              (QVariantMap{{QStringLiteral("k"), qint64(1)}}));

    for (const QString& other :
         {QStringLiteral("data"), QStringLiteral("array"), QStringLiteral("dictionary")}) {
        EXPECT_FALSE(defaults->dateForKey(other).has_value()) << other.toStdString();
    }
    EXPECT_FALSE(defaults->dataForKey(QStringLiteral("date")).has_value());
    EXPECT_FALSE(defaults->arrayForKey(QStringLiteral("dictionary")).has_value());
    EXPECT_FALSE(defaults->dictionaryForKey(QStringLiteral("array")).has_value());
    EXPECT_FALSE(defaults->dataForKey(QStringLiteral("missing")).has_value());
}

TEST(UserDefaults, KeepsValuesInTheFormTheFileGivesBack) {
    auto defaults = UserDefaults::inMemory();
    // Local time with milliseconds: the property list keeps the instant to the second, in UTC.
    const QDateTime local(QDate(2024, 2, 29), QTime(13, 14, 15, 678), QTimeZone(3600));
    // At an offset of 3600 seconds, 13:14:15.678 becomes 12:14:15 UTC with the milliseconds
    // dropped. Putting the dates in a list shows that the conversion also reaches values inside
    // containers.
    defaults->set(QVariantList{local, utc(1999, 1, 2, 3, 4, 5)}, QStringLiteral("dates"));
    defaults->set(7, QStringLiteral("int"));

    const QVariantList dates = *defaults->arrayForKey(QStringLiteral("dates"));
    // Fatal, since the lines below index both elements.
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates.at(0).toDateTime(), utc(2024, 2, 29, 12, 14, 15));
    EXPECT_EQ(dates.at(0).toDateTime().offsetFromUtc(), 0);
    EXPECT_EQ(dates.at(1).toDateTime(), utc(1999, 1, 2, 3, 4, 5));
    // The int 7 went in as a 32-bit type and comes out as a 64-bit one, so callers that inspect
    // typeId must expect LongLong.
    EXPECT_EQ(defaults->objectForKey(QStringLiteral("int"))->typeId(), QMetaType::LongLong);
}

TEST(UserDefaults, RefusesValuesWithoutAPropertyListFormAndKeepsTheOldOne) {
    auto defaults = UserDefaults::inMemory();
    defaults->set(QStringLiteral("kept"), key);
    // The spy starts after the first set, so a count of zero below means that the refused calls
    // emitted nothing.
    QSignalSpy changes(defaults.get(), &UserDefaults::valueChanged);

    EXPECT_FALSE(defaults->set(QUrl(QStringLiteral("https://example.org")), key));
    // One element without a property-list form makes the whole list unacceptable; it is not stored
    // with the element left out.
    EXPECT_FALSE(defaults->set(QVariantList{1, QVariant()}, key));
    EXPECT_FALSE(defaults->set(QDateTime(), key));

    EXPECT_EQ(defaults->stringForKey(key), QStringLiteral("kept"));
    EXPECT_EQ(changes.count(), 0);
}

TEST(UserDefaults, RemovalAndANullValueDeleteTheKey) {
    auto defaults = UserDefaults::inMemory();
    defaults->set(true, QStringLiteral("a"));
    defaults->set(true, QStringLiteral("b"));

    EXPECT_TRUE(defaults->removeObjectForKey(QStringLiteral("a")));
    EXPECT_TRUE(defaults->set(QVariant(), QStringLiteral("b")));
    // Removing an absent key succeeds: the result reports whether a needed write failed, not
    // whether the key existed.
    EXPECT_TRUE(defaults->removeObjectForKey(QStringLiteral("never stored")));

    EXPECT_FALSE(defaults->objectForKey(QStringLiteral("a")).has_value());
    EXPECT_FALSE(defaults->objectForKey(QStringLiteral("b")).has_value());
}

TEST(UserDefaults, RegisteredDefaultsApplyOnlyWhileNothingIsStored) {
    auto defaults = UserDefaults::inMemory();
    defaults->registerDefaults(
        {{QStringLiteral("showHints"), true}, {QStringLiteral("format"), QStringLiteral("id")}});
    // Registrations merge key by key: this one replaces "format" but leaves "showHints" from the
    // first call in place.
    defaults->registerDefaults({{QStringLiteral("format"), QStringLiteral("title")}});

    EXPECT_TRUE(defaults->boolForKey(QStringLiteral("showHints")));
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("format")), QStringLiteral("title"));

    defaults->set(false, QStringLiteral("showHints"));
    EXPECT_FALSE(defaults->boolForKey(QStringLiteral("showHints")));

    // The registered value was only hidden by the stored false, so removing that brings true back.
    defaults->removeObjectForKey(QStringLiteral("showHints"));
    EXPECT_TRUE(defaults->boolForKey(QStringLiteral("showHints")));
}

TEST(UserDefaults, ASettingsOwnDefaultAppliesOnlyWhenTheKeyHoldsNothing) {
    auto defaults = UserDefaults::inMemory();
    // Hides the file-wide key of the same name within this test.
    const QString key = QStringLiteral("showHints");
    EXPECT_TRUE(defaults->boolForKey(key, true));
    EXPECT_FALSE(defaults->boolForKey(key, false));

    defaults->set(false, key);
    EXPECT_FALSE(defaults->boolForKey(key, true)) << "a stored false is not missing";
    defaults->removeObjectForKey(key);
    // The order of precedence is stored value, registered value, then the argument. Here nothing
    // is stored, so the registered false wins over the argument true.
    defaults->registerDefaults({{key, false}});
    EXPECT_FALSE(defaults->boolForKey(key, true)) << "a registered value counts as held";
    defaults->set(QStringLiteral("YES"), key);
    EXPECT_TRUE(defaults->boolForKey(key, false)) << "stored values convert as boolForKey does";
}

TEST(UserDefaults, RegisteredDefaultsAreNeverWritten) {
    const QString path = TestSupport::currentHome().configHome() + QStringLiteral("/suite.plist");
    {
        UserDefaults defaults(path);
        defaults.registerDefaults({{QStringLiteral("registered"), 1}});
        // Every save writes the whole map of stored values, so this one would carry the registered
        // key into the file if the two maps were mixed.
        defaults.set(2, QStringLiteral("stored"));
    }
    // The second suite starts with no registrations, so anything it finds must come from the file.
    UserDefaults reopened(path);
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("registered")).has_value());
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("stored")), 2);
}

TEST(UserDefaults, EverySetAndRemovalNotifiesItsKey) {
    auto defaults = UserDefaults::inMemory();
    QSignalSpy changes(defaults.get(), &UserDefaults::valueChanged);
    int observedA = 0;
    QObject context;
    defaults->observe(QStringLiteral("a"), &context, [&observedA] { ++observedA; });

    defaults->set(1, QStringLiteral("a"));
    // Storing an equal value still notifies; the store does not compare old and new.
    defaults->set(1, QStringLiteral("a"));
    defaults->set(1, QStringLiteral("b"));
    defaults->removeObjectForKey(QStringLiteral("a"));

    ASSERT_EQ(changes.count(), 4);
    const QStringList keys{changes.at(0).at(0).toString(), changes.at(1).at(0).toString(),
                           changes.at(2).at(0).toString(), changes.at(3).at(0).toString()};
    EXPECT_EQ(keys, (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("a")}));
    // Of the four signals, the two sets and the removal of "a" reach the handler, while the one
    // for "b" is filtered out.
    EXPECT_EQ(observedA, 3);
}

// The context lives in the test's thread, so a change made by the writer is queued to that
// thread's event loop instead of calling the handler directly.
TEST(UserDefaults, ObserversRunInTheirContextsThreadWhenAnotherThreadChangesTheValue) {
    auto defaults = UserDefaults::inMemory();
    QObject context;
    QThread* observedOn = nullptr;
    defaults->observe(key, &context, [&observedOn] { observedOn = QThread::currentThread(); });

    std::thread writer([&defaults] { defaults->set(true, key); });
    writer.join();
    // The join guarantees that the signal has been emitted, yet the handler has not run because no
    // events have been processed so far.
    EXPECT_EQ(observedOn, nullptr);

    QCoreApplication::processEvents();
    EXPECT_EQ(observedOn, QThread::currentThread());
}

// Four threads store ten distinct keys each, and all 40 must be in the file. Since every save
// rewrites the whole file, a snapshot taken before another thread's change but written after it
// would erase that change; updating and saving under one lock prevents this.
TEST(UserDefaults, ConcurrentWritersLoseNothing) {
    const QString path = TestSupport::currentHome().configHome() + QStringLiteral("/suite.plist");
    UserDefaults defaults(path);
    constexpr int threads = 4;
    constexpr int writesPerThread = 10;
    std::vector<std::thread> writers;
    for (int thread = 0; thread < threads; ++thread) {
        writers.emplace_back([&defaults, thread] {
            for (int index = 0; index < writesPerThread; ++index) {
                const QString name = QStringLiteral("t%1-%2").arg(thread).arg(index);
                defaults.set(index, name);
                // Each thread must see its own write at once, whatever the others are doing.
                EXPECT_EQ(defaults.integerForKey(name), index);
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }

    UserDefaults reopened(path);
    for (int thread = 0; thread < threads; ++thread) {
        for (int index = 0; index < writesPerThread; ++index) {
            EXPECT_EQ(reopened.integerForKey(QStringLiteral("t%1-%2").arg(thread).arg(index)), index);
        }
    }
}

// The slot outlives a single test, so it is emptied beforehand against leftovers and afterwards so
// that no later test inherits this one's suite.
class StandardUserDefaults : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::resetStandardForTesting(); }
    void TearDown() override { UserDefaults::resetStandardForTesting(); }
};

TEST_F(StandardUserDefaults, LivesInTheConfigFolderAndCanBeReplaced) {
    const QString expected =
        TestSupport::currentHome().configHome() + QStringLiteral("/co.ferrowin.Quillet.plist");
    EXPECT_EQ(UserDefaults::standardFilePath(), expected);

    const auto standard = UserDefaults::standard();
    EXPECT_EQ(UserDefaults::standard(), standard);
    standard->set(true, key);
    EXPECT_TRUE(QFile::exists(expected));

    const auto replacement = UserDefaults::inMemory();
    UserDefaults::setStandardForTesting(replacement);
    EXPECT_EQ(UserDefaults::standard(), replacement);
    // The replacement has a store of its own, so the true saved through the file-backed suite does
    // not show.
    EXPECT_FALSE(UserDefaults::standard()->boolForKey(key));

    // Dropping the replacement gives a fresh suite read from the file.
    UserDefaults::resetStandardForTesting();
    // The first suite is still held by the local pointer, so its address cannot be reused and the
    // comparison proves that a new object was made.
    EXPECT_NE(UserDefaults::standard(), standard);
    EXPECT_TRUE(UserDefaults::standard()->boolForKey(key));
}
