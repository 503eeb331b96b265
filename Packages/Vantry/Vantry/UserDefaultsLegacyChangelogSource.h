#pragma once

#include <memory>

#include "Platform/UserDefaults/UserDefaults.h"
#include "Vantry/Vantry/LegacyChangelogSource.h"

// Legacy read markers in a settings suite. Each operation runs off the main thread and never throws.
class UserDefaultsLegacyChangelogSource : public LegacyChangelogSource {
public:
    explicit UserDefaultsLegacyChangelogSource(std::shared_ptr<Platform::UserDefaults> defaults);

    Concurrency::Task<std::optional<QString>> value(QString key) override;
    Concurrency::Task<void> removeValues(QStringList keys) override;
    std::optional<SettingsLocation> location(const QString& key) const override;

private:
    std::shared_ptr<Platform::UserDefaults> m_defaults;
};
