#pragma once

#include "Platform/Workspace/DesktopEntryIndex.h"
#include "Platform/Workspace/ProcessInspector.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/WindowFacts.h"

namespace Platform {

// Works out which application a window belongs to. In order: the desktop file the launcher recorded in the
// process's environment (GIO_LAUNCHED_DESKTOP_FILE, BAMF_DESKTOP_FILE_HINT); the desktop file matching
// WM_CLASS; finally the executable's own name, which gives an identifier but no desktop file.
class ApplicationIdentityResolver {
public:
    explicit ApplicationIdentityResolver(const ProcessInspector& processes);

    // The window's application; without any clue it has neither identifier nor name.
    RunningApplication resolve(const WindowFacts& window, const DesktopEntryIndex& index) const;

private:
    std::optional<DesktopEntry> launchedDesktopFile(qint64 processIdentifier,
                                                    const DesktopEntryIndex& index) const;

    const ProcessInspector& m_processes;
};

} // namespace Platform
