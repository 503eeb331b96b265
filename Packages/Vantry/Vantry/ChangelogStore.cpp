/*
 * By default a store names no settings key; one kept in settings overrides markerLocation.
 */
#include "ChangelogStore.h"

ChangelogStore::~ChangelogStore() = default;

std::optional<SettingsLocation> ChangelogStore::markerLocation() const {
    return std::nullopt;
}
