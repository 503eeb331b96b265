#pragma once

#include "Platform/SoftwareUpdate/UpdaterConfiguration.h"

namespace Platform::SoftwareUpdate {

// The live updater's configuration: the feed address from Info.plist, the running system and
// application, https fetching, the update window, the application's user defaults and the system time.
UpdaterConfiguration standardUpdaterConfiguration();

} // namespace Platform::SoftwareUpdate
