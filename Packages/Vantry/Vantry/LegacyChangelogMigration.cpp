/*
 * Carries a read marker from the legacy keys into the store, working through lookup, save and
 * removal in that order so that no step drops a marker not yet saved.
 */
#include "LegacyChangelogMigration.h"

#include <optional>

#include <QStringList>

QString LegacyChangelogMigration::primaryLegacyKey() {
    return QStringLiteral("changelog");
}

QString LegacyChangelogMigration::secondaryLegacyKey() {
    return QStringLiteral("6055e27a");
}

Concurrency::Task<LegacyChangelogMigrationResult>
LegacyChangelogMigration::run(std::shared_ptr<ChangelogStore> store,
                              std::shared_ptr<LegacyChangelogSource> source) {
    if (co_await store->acknowledgedChecksum()) {
        co_return LegacyChangelogMigrationResult::alreadyMigrated();
    }
    std::optional<QString> marker = co_await source->value(primaryLegacyKey());
    // Only an absent value leads to the second key. A marker found under the first leaves the
    // second unread, though it may still be removed below.
    if (!marker) {
        marker = co_await source->value(secondaryLegacyKey());
    }
    if (!marker) {
        co_return LegacyChangelogMigrationResult::nothingToMigrate();
    }
    co_await store->saveAcknowledgedChecksum(*marker);

    // The application keeps its marker under the first legacy key itself: removing that key would
    // delete the marker just saved.
    const std::optional<SettingsLocation> markerLocation = store->markerLocation();
    QStringList removed;
    for (const QString& key : {primaryLegacyKey(), secondaryLegacyKey()}) {
        // If the store reports no location, both keys go. A source that reports none differs from
        // a known location, so its keys go too.
        if (!markerLocation || source->location(key) != markerLocation) {
            removed.append(key);
        }
    }
    co_await source->removeValues(removed);
    co_return LegacyChangelogMigrationResult::migrated(*marker);
}
