/*
 * Takes over the application's description by moving it into members that have getters but no
 * setters; the changelog part may be absent.
 */
#include "VantryConfiguration.h"

#include <utility>

VantryConfiguration::VantryConfiguration(AppIdentity app, DistributionTrack distribution,
                                         ApplicationPresentationStyle presentation,
                                         std::optional<ChangelogConfiguration> changelog)
    : m_app(std::move(app))
    , m_distribution(distribution)
    , m_presentation(presentation)
    , m_changelog(std::move(changelog)) {}
