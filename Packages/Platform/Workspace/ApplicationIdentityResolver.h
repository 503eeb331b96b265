#pragma once

#include "Platform/Workspace/DesktopEntryIndex.h"
#include "Platform/Workspace/ProcessInspector.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/WindowFacts.h"

namespace Platform {

// Works out which application a window belongs to. A window of this very process is this application,
// under the desktop-file id it declares, whether or not a desktop file is installed. Otherwise, in order:
// the desktop file the launcher recorded in the process's environment (GIO_LAUNCHED_DESKTOP_FILE,
// BAMF_DESKTOP_FILE_HINT); the desktop file matching WM_CLASS; finally the executable's own name, which
// gives an identifier but no desktop file.
class ApplicationIdentityResolver {
public:
    // The application of the process doing the resolving.
    struct OwnApplication {
        qint64 processIdentifier = 0;
        // Empty when the process declares none: its windows are then resolved like any other's.
        QString desktopFileID;
        QString name;

        // This process, with the desktop-file id and display name it gave QGuiApplication.
        static OwnApplication current();
    };

    // Without an own application, every window is resolved as another process's.
    explicit ApplicationIdentityResolver(const ProcessInspector& processes);
    ApplicationIdentityResolver(const ProcessInspector& processes, OwnApplication own);

    // The window's application; without any clue it has neither identifier nor name.
    RunningApplication resolve(const WindowFacts& window, const DesktopEntryIndex& index) const;

private:
    std::optional<DesktopEntry> launchedDesktopFile(qint64 processIdentifier,
                                                    const DesktopEntryIndex& index) const;
    bool isOwnWindow(const WindowFacts& window) const;

    const ProcessInspector& m_processes;
    const OwnApplication m_own;
};

} // namespace Platform
