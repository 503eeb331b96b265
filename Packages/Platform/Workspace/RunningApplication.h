#pragma once

#include <optional>

#include <QString>

#include "Platform/Workspace/ActivationPolicy.h"

namespace Platform {

// An application with at least one window on screen, as the workspace sees it. The bundle identifier is
// the application's desktop-file id; its name is the desktop file's localized Name.
struct RunningApplication {
    // 0 when no window of the application tells its process.
    qint64 processIdentifier = 0;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;

    // Two values denote the same application when they share a process, or, lacking one, an identifier.
    bool isSameApplication(const RunningApplication& other) const;

    bool operator==(const RunningApplication& other) const = default;
};

} // namespace Platform
