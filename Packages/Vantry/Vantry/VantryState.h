#pragma once

#include "Vantry/Vantry/ChangelogStatus.h"
#include "Vantry/Vantry/UpdateAvailability.h"

// The one snapshot of the release-notes and update service the application reads.
struct VantryState {
    UpdateAvailability updates;
    ChangelogStatus changelog;

    // Nothing known of updates yet, no release notes.
    static VantryState initial();

    bool operator==(const VantryState& other) const = default;
};
