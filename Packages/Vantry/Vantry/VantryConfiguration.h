#pragma once

#include <optional>

#include "Vantry/Vantry/AppIdentity.h"
#include "Vantry/Vantry/ApplicationPresentationStyle.h"
#include "Vantry/Vantry/ChangelogConfiguration.h"
#include "Vantry/Vantry/DistributionTrack.h"

// The application's description to the service, made once at start-up and kept unchanged.
class VantryConfiguration {
public:
    VantryConfiguration(AppIdentity app, DistributionTrack distribution,
                        ApplicationPresentationStyle presentation,
                        std::optional<ChangelogConfiguration> changelog);

    const AppIdentity& app() const { return m_app; }
    DistributionTrack distribution() const { return m_distribution; }
    ApplicationPresentationStyle presentation() const { return m_presentation; }
    // Nothing for an application without release notes.
    const std::optional<ChangelogConfiguration>& changelog() const { return m_changelog; }

private:
    AppIdentity m_app;
    DistributionTrack m_distribution;
    ApplicationPresentationStyle m_presentation;
    std::optional<ChangelogConfiguration> m_changelog;
};
