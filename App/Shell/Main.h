#pragma once

#include <memory>

#include "Platform/StatusItem/StatusItem.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

class PermissionsSummary;
class ShortcutsLibraryCoordinator;

namespace Platform {
class TrayHostWatcher;
class UserDefaultsFileWatcher;
} // namespace Platform

// The application object: creates the long-lived shared instances in their fixed order and the coordinators
// that carry what the services report into the application state, puts the URL routers in place and shows
// the menu-bar item, whose presented state is bound both ways to AppState's isWorkflowMenuPresented. It keeps
// the standard user defaults in step with changes other programs make to their file, and tells the main
// window whether a tray host shows the item. Main thread; one per process.
class Main {
public:
    // workflows: how URLs find and run workflows, the same the menu's provider uses.
    Main(const ShortcutsWorkflowDependencies& workflows, Platform::StatusItem::MenuProvider menu);
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    // The menu-bar item, shown at once; separate from construction because it comes after the steps that
    // run before launching finishes.
    void showMenuBarExtra();
    Platform::StatusItem* menuBarExtra() const { return m_menuBarExtra.get(); }
    // Whether the desktop has a tray host to show the menu-bar item, watched from the item's showing on.
    bool hasTrayHost() const;
    // Keeps the application state's allPermissionsGranted up to date.
    PermissionsSummary& permissions() const { return *m_permissions; }

private:
    void trayHostAvailabilityChanged(bool available);

    Platform::StatusItem::MenuProvider m_menu;
    std::unique_ptr<Platform::StatusItem> m_menuBarExtra;
    std::unique_ptr<Platform::TrayHostWatcher> m_trayHost;
    bool m_toldTrayHostMissing = false;
    std::unique_ptr<Platform::UserDefaultsFileWatcher> m_defaultsWatcher;
    std::unique_ptr<PermissionsSummary> m_permissions;
    std::unique_ptr<ShortcutsLibraryCoordinator> m_libraryCoordinator;
};
