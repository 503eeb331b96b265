/*
 * Builds the "Quillet Migration" section from the settings that the migration writes, read afresh
 * on each call. The keys are the constants of TaggerActionMigration, so report and migration
 * cannot drift apart when a key is renamed; the history alone is loaded through its own typed key.
 * Nothing is written back.
 */
#include "MigrationsReporter.h"

#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "DatabaseSetup/Migration/TaggerActionMigrationStatistics.h"
#include "DiagnosticsReporting/ReportValueFormats.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CodableExtensions/JSONStringEncoding.h"
#include "State/DateArrayUserDefaultsKey.h"

namespace {

// The stored statistics as one line of JSON, or "" when none are stored or they cannot be read or written.
QString statisticsText(const Platform::UserDefaults& defaults) {
    const auto stored = defaults.stringForKey(TaggerActionMigration::migrationStatsKey);
    // The conditional avoids decoding when nothing is stored, and both that case and a failed
    // decoding end as an empty optional. Only statistics that decode are encoded again for the
    // report, so a damaged string is not shown as it is.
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
    const auto lastAttempt = defaults->dateForKey(TaggerActionMigration::lastMigrationAttemptKey);
    // Each row has its own text for a missing value: "[]" for the history, "never" for the last
    // attempt, and an empty text for the error, statistics and version.
    return {
        QStringLiteral("Quillet Migration"),
        {
            {QStringLiteral("Completed"),
             reportBoolean(defaults->boolForKey(TaggerActionMigration::migrationCompletedKey))},
            {QStringLiteral("History"),
             reportDates(DateArrayUserDefaultsKey::migrationHistory().load().value_or(QList<QDateTime>()))},
            {QStringLiteral("Last attempt"),
             lastAttempt ? reportDate(*lastAttempt) : QStringLiteral("never")},
            {QStringLiteral("Last error"),
             defaults->stringForKey(TaggerActionMigration::lastMigrationErrorKey).value_or(QString())},
            {QStringLiteral("Stats"), statisticsText(*defaults)},
            {QStringLiteral("Version"),
             defaults->stringForKey(TaggerActionMigration::migrationVersionKey).value_or(QString())},
        }};
}
