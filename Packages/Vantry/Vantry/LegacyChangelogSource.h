#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "Concurrency/Task.h"
#include "Vantry/Vantry/SettingsLocation.h"

// Read markers that older releases left under other keys.
class LegacyChangelogSource {
public:
    virtual ~LegacyChangelogSource();

    // The text stored under the key, or nothing. May throw.
    virtual Concurrency::Task<std::optional<QString>> value(QString key) = 0;
    // Removes whatever each key holds, in list order; absent keys are no error. May throw.
    virtual Concurrency::Task<void> removeValues(QStringList keys) = 0;

    // Where the key lives, for a source kept in a settings suite.
    virtual std::optional<SettingsLocation> location(const QString& key) const;
};
