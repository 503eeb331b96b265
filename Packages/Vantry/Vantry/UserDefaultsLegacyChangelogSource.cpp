/*
 * Reads and removes old markers in a settings suite through worker jobs that hold their own share
 * of the suite.
 */
#include "UserDefaultsLegacyChangelogSource.h"

#include <utility>

#include "Concurrency/Worker.h"

UserDefaultsLegacyChangelogSource::UserDefaultsLegacyChangelogSource(
    std::shared_ptr<Platform::UserDefaults> defaults)
    : m_defaults(std::move(defaults)) {}

Concurrency::Task<std::optional<QString>> UserDefaultsLegacyChangelogSource::value(QString key) {
    auto read = [defaults = m_defaults, key] { return defaults->stringForKey(key); };
    co_return co_await Concurrency::runOnWorker(read);
}

Concurrency::Task<void> UserDefaultsLegacyChangelogSource::removeValues(QStringList keys) {
    // The whole list is removed in one worker job, in list order; an empty list removes nothing.
    auto remove = [defaults = m_defaults, keys] {
        for (const QString& key : keys) {
            defaults->removeObjectForKey(key);
        }
    };
    co_await Concurrency::runOnWorker(remove);
}

// Gives a location for whatever key is asked, without looking whether a value is stored there.
std::optional<SettingsLocation> UserDefaultsLegacyChangelogSource::location(const QString& key) const {
    return SettingsLocation{m_defaults.get(), key};
}
