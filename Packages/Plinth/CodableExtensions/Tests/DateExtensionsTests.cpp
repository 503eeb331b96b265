/*
 * Pins down the date helpers with fixed dates and explicit locales, apart from one check of the
 * default clock argument. Several cases cross between UTC and local time, because the text helpers
 * work on the local day.
 */
#include <gtest/gtest.h>

#include "Plinth/CodableExtensions/DateExtensions.h"

TEST(DateExtensions, DaysAgoCountsWholeDaysOfFixedLength) {
    const QDateTime now(QDate(2025, 3, 30), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(daysAgo(0, now), now);
    EXPECT_EQ(daysAgo(2, now), QDateTime(QDate(2025, 3, 28), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(daysAgo(-1, now), QDateTime(QDate(2025, 3, 31), QTime(12, 0), Qt::UTC));
    // The default argument reads the clock, so the result can only be bracketed between a reading
    // before and one after.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime current = daysAgo(0);
    EXPECT_GE(current, before);
    EXPECT_LE(current, QDateTime::currentDateTimeUtc());
}

TEST(DateExtensions, YearMonthDayTextsUseTheLocalDay) {
    const auto parsed = dateFromYearMonthDay(QStringLiteral("2024-02-29"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(parsed->date(), QDate(2024, 2, 29));
    EXPECT_EQ(parsed->time(), QTime(0, 0));
    EXPECT_EQ(yearMonthDayString(*parsed), QStringLiteral("2024-02-29"));
    // West of UTC this moment already falls on 3 January in UTC, so the helper has to convert back
    // to local time before formatting.
    EXPECT_EQ(yearMonthDayString(QDateTime(QDate(2025, 1, 2), QTime(23, 59)).toUTC()),
              QStringLiteral("2025-01-02"));

    // In turn: no leap day in 2023, a month 13, a two-digit year, trailing text after the date,
    // and empty text.
    for (const char16_t* text : {u"2023-02-29", u"2024-13-01", u"24-01-01", u"2024-01-01T00:00", u""}) {
        EXPECT_FALSE(dateFromYearMonthDay(QString::fromUtf16(text)).has_value())
            << QString::fromUtf16(text).toStdString();
    }
}

TEST(DateExtensions, MediumDateAbbreviatesTheMonthWithoutWeekdayOrTime) {
    // The time is not midnight, so a time leaking into the output would show.
    const QDateTime date(QDate(2025, 3, 4), QTime(5, 6, 7));
    const struct {
        QLocale locale;
        QString expected;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Mar 4, 2025")},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("4 Mar 2025")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("4. März 2025")},
        // The weekday stands last here.
        {QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("2025年3月4日")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(mediumDateString(date, testCase.locale), testCase.expected)
            << testCase.locale.name().toStdString();
    }
}
