/*
 * Maps the migration's states to fixed raw texts and to localized labels, and raw texts back to
 * states. The way back searches the list of all states and compares each raw text, so both
 * directions share one table. A new state needs an entry in the list as well as in both switches.
 */
#include "TaggerActionMigrationStatus.h"

#include "Plinth/Localization/Localized.h"

QList<TaggerActionMigrationStatus> allTaggerActionMigrationStatuses() {
    return {TaggerActionMigrationStatus::notStarted, TaggerActionMigrationStatus::inProgress,
            TaggerActionMigrationStatus::completed, TaggerActionMigrationStatus::failed};
}

// These texts do not go through localization, so they stay the same in every language; changing
// one makes a text saved with the old wording unreadable.
QString rawValue(TaggerActionMigrationStatus status) {
    switch (status) {
    case TaggerActionMigrationStatus::notStarted:
        return QStringLiteral("Not Started");
    case TaggerActionMigrationStatus::inProgress:
        return QStringLiteral("In Progress");
    case TaggerActionMigrationStatus::completed:
        return QStringLiteral("Completed");
    case TaggerActionMigrationStatus::failed:
        return QStringLiteral("Failed");
    }
    return {};
}

// The comparison is exact: "In Progress" gives inProgress, while "in progress" or an empty text
// gives no status.
std::optional<TaggerActionMigrationStatus> taggerActionMigrationStatusFromRawValue(const QString& text) {
    for (const TaggerActionMigrationStatus status : allTaggerActionMigrationStatuses()) {
        if (rawValue(status) == text) {
            return status;
        }
    }
    return std::nullopt;
}

// For display only; a translated label cannot be read back by
// taggerActionMigrationStatusFromRawValue().
QString localizedLabel(TaggerActionMigrationStatus status) {
    switch (status) {
    case TaggerActionMigrationStatus::notStarted:
        return localized("migration.status.notStarted", "Not Started",
                         "Status of the legacy Tagger migration before it has run.");
    case TaggerActionMigrationStatus::inProgress:
        return localized("migration.status.inProgress", "In Progress",
                         "Status of the legacy Tagger migration while it runs.");
    case TaggerActionMigrationStatus::completed:
        return localized("migration.status.completed", "Completed",
                         "Status of the legacy Tagger migration after it has finished.");
    case TaggerActionMigrationStatus::failed:
        return localized("migration.status.failed", "Failed",
                         "Status of the legacy Tagger migration after it has stopped with an error.");
    }
    return {};
}
