#pragma once

#include <optional>

#include "Platform/Workspace/RunningApplication.h"

namespace Platform {

// One of the workspace's four application notifications. The application is what the notification names;
// a notification may arrive without one, and receivers decide what that means.
struct WorkspaceNotification {
    enum class Kind { Launched, Activated, Deactivated, Terminated };

    Kind kind = Kind::Activated;
    std::optional<RunningApplication> application;
};

} // namespace Platform
