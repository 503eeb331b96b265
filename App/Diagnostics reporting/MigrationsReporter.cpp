/*
 * Builds the "Quillet Migration" section from what the standard user defaults hold when report()
 * is called. Dates and statistics are decoded into typed values before they are written out again.
 * A missing value becomes text instead of removing its row, so the section has the same rows
 * before and after a migration.
 */
#include "MigrationsReporter.h"

#include "DateArrayUserDefaultsKey.h"
#include "JSONStringEncoding.h"
#include "ReportValueFormats.h"
#include "TaggerActionMigrationStatistics.h"
#include "UserDefaults.h"

namespace {

// The stored statistics as one line of JSON, or "" when none are stored or they cannot be read or written.
QString statisticsText(const Platform::UserDefaults& defaults) {
    const auto stored = defaults.stringForKey(QStringLiteral("migrationStats"));
    // Decoding first and encoding again below keeps a stored string that does not decode out of
    // the report.
    const auto statistics = stored ? TaggerActionMigrationStatistics::fromRawValue(*stored) : std::nullopt;
    if (!statistics) {
        return QString();
    }
    JSONEncoder encoder;
    return toJSONString(*statistics, encoder).value_or(QString());
}

} // namespace

DiagnosticsSection MigrationsReporter::report() const {
    const auto defaults = Platform::UserDefaults::standard();
    const auto lastAttempt = defaults->dateForKey(QStringLiteral("lastMigrationAttempt"));
    // Missing values read differently by row: an absent history gives "[]", an absent last attempt
    // "never", and an absent error or version an empty text.
    return {
        QStringLiteral("Quillet Migration"),
        {
            {QStringLiteral("Completed"),
             reportBoolean(defaults->boolForKey(QStringLiteral("migrationCompleted")))},
            {QStringLiteral("History"),
             reportDates(DateArrayUserDefaultsKey::migrationHistory().load().value_or(QList<QDateTime>()))},
            {QStringLiteral("Last attempt"),
             lastAttempt ? reportDate(*lastAttempt) : QStringLiteral("never")},
            {QStringLiteral("Last error"),
             defaults->stringForKey(QStringLiteral("lastMigrationError")).value_or(QString())},
            {QStringLiteral("Stats"), statisticsText(*defaults)},
            {QStringLiteral("Version"),
             defaults->stringForKey(QStringLiteral("migrationVersion")).value_or(QString())},
        }};
}
