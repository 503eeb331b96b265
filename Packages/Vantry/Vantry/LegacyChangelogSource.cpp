/*
 * Supplies the default for sources outside a settings suite: no key has a location.
 */
#include "LegacyChangelogSource.h"

LegacyChangelogSource::~LegacyChangelogSource() = default;

std::optional<SettingsLocation> LegacyChangelogSource::location(const QString&) const {
    return std::nullopt;
}
