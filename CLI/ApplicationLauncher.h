#pragma once

#include <string>

namespace Cli {

struct LaunchOutcome {
    enum class Status { started, notFound, notStarted };

    Status status = Status::started;
    // Why the application was not found or not started.
    std::string reason;
};

// Starts the application whose desktop-file id is `desktopFileId`, in the background and detached,
// as the desktop entry's Exec line says. It does not wait for the application to finish launching.
LaunchOutcome launchApplication(const std::string& desktopFileId);

} // namespace Cli
