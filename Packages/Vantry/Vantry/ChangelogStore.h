#pragma once

#include <optional>

#include <QString>

#include "Concurrency/Task.h"
#include "Vantry/Vantry/SettingsLocation.h"

// Where the read marker lives: the checksum of the release notes the user last marked as read.
class ChangelogStore {
public:
    virtual ~ChangelogStore();

    // The stored checksum, or nothing. May throw.
    virtual Concurrency::Task<std::optional<QString>> acknowledgedChecksum() = 0;
    // Replaces the stored checksum. May throw.
    virtual Concurrency::Task<void> saveAcknowledgedChecksum(QString checksum) = 0;

    // The settings key holding the marker, for a store kept in a settings suite.
    virtual std::optional<SettingsLocation> markerLocation() const;
};
