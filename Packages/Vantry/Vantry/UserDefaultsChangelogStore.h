#pragma once

#include <memory>

#include "Platform/UserDefaults/UserDefaults.h"
#include "Vantry/Vantry/ChangelogStore.h"

// The read marker as a text under one key of a settings suite. Each operation runs off the main thread
// and never throws.
class UserDefaultsChangelogStore : public ChangelogStore {
public:
    UserDefaultsChangelogStore(std::shared_ptr<Platform::UserDefaults> defaults, QString key);

    Concurrency::Task<std::optional<QString>> acknowledgedChecksum() override;
    Concurrency::Task<void> saveAcknowledgedChecksum(QString checksum) override;
    std::optional<SettingsLocation> markerLocation() const override;

private:
    std::shared_ptr<Platform::UserDefaults> m_defaults;
    QString m_key;
};
