/*
 * Keeps the checksum of the acknowledged notes under one settings key, handing each read and write
 * to a worker and resuming the caller with the outcome.
 */
#include "UserDefaultsChangelogStore.h"

#include <utility>

#include "Concurrency/Worker.h"

UserDefaultsChangelogStore::UserDefaultsChangelogStore(std::shared_ptr<Platform::UserDefaults> defaults,
                                                       QString key)
    : m_defaults(std::move(defaults))
    , m_key(std::move(key)) {}

Concurrency::Task<std::optional<QString>> UserDefaultsChangelogStore::acknowledgedChecksum() {
    // The lambda owns a share of the settings and a copy of the key, so the worker's read does not
    // reach back into this object.
    auto read = [defaults = m_defaults, key = m_key] { return defaults->stringForKey(key); };
    co_return co_await Concurrency::runOnWorker(read);
}

Concurrency::Task<void> UserDefaultsChangelogStore::saveAcknowledgedChecksum(QString checksum) {
    auto write = [defaults = m_defaults, key = m_key, checksum] { defaults->set(checksum, key); };
    co_await Concurrency::runOnWorker(write);
}

std::optional<SettingsLocation> UserDefaultsChangelogStore::markerLocation() const {
    return SettingsLocation{m_defaults.get(), m_key};
}
