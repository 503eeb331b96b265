/*
 * Pins the wording of relative dates and the grouping of counts. The moment and the locales are
 * fixed, so the results depend on neither the clock nor the language of the machine.
 */
#include <gtest/gtest.h>

#include "UI/MainWindow/SettingsTab/MigrationStatusModel.h"
#include "UI/MainWindow/SettingsTab/RelativeDateText.h"

namespace {

const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(15, 30), Qt::UTC);
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

} // namespace

TEST(RelativeDateText, NamesWhatTheLanguageNamesAndCountsTheRest) {
    // Negative offsets lie in the past. The largest unit that fits is used: 7800 seconds, or 2
    // hours 10 minutes, reads as 2 hours, 3 days stay days, 8 days become last week and 400 days
    // last year.
    const struct {
        qint64 secondsFromNow;
        QLocale locale;
        const char* expected;
    } cases[] = {
        {-24 * 3600, english, "yesterday"},
        {-24 * 3600, german, "gestern"},
        {-2 * 3600 - 600, english, "2 hours ago"},
        {-5 * 60, english, "5 minutes ago"},
        {-3 * 24 * 3600, english, "3 days ago"},
        {-8 * 24 * 3600, english, "last week"},
        {-400 * 24 * 3600, english, "last year"},
        {2 * 24 * 3600, english, "in 2 days"},
        {0, english, "now"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(RelativeDateText::format(now.addSecs(row.secondsFromNow), now, row.locale),
                  QString::fromUtf8(row.expected))
            << row.secondsFromNow << " s, " << row.locale.name().toStdString();
    }
}

TEST(MigrationCounts, AreGroupedAsTheLocaleGroupsDigits) {
    EXPECT_EQ(MigrationStatusModel::formattedCount(1234, english), QStringLiteral("1,234"));
    EXPECT_EQ(MigrationStatusModel::formattedCount(1234, german), QStringLiteral("1.234"));
    // Seven digits need two separators, and the single digit below needs none.
    EXPECT_EQ(MigrationStatusModel::formattedCount(1234567, english), QStringLiteral("1,234,567"));
    EXPECT_EQ(MigrationStatusModel::formattedCount(7, german), QStringLiteral("7"));
}
