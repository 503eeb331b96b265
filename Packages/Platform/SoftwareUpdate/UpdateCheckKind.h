#pragma once

namespace Platform::SoftwareUpdate {

enum class UpdateCheckKind {
    visible,         // shows the update window for an update found
    informationOnly, // fetches and evaluates the feed, shows nothing
    background,      // as the scheduled checks: the user driver's delegate decides who shows an update
};

} // namespace Platform::SoftwareUpdate
