#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "Platform/System/ModifierKeys.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

// How the menu reaches the main window, which the application owns.
struct MainWindowCommands {
    // Brings the main window forward on the tab it shows.
    std::function<void()> show;
    // Brings the main window forward on its settings.
    std::function<void()> showSettings;
};

// What the commands of the menu-bar menu do. Each runs on the main thread after the menu has closed.
struct MenuBarMenuActions {
    // Given the chosen item's workflow identifier.
    std::function<void(const QString& workflowID)> chooseWorkflow;
    // Leads the user through what is missing before workflows can be listed.
    std::function<void()> finishSetup;
    std::function<void()> quit;
    std::function<void()> openSettings;
    std::function<void()> showWindow;

    // Workflows are found and run through the dependencies, Shift is read from the modifier keys; setup and
    // "Show window" bring the main window forward, "Settings…" on its settings; quitting ends the
    // application's event loop, whose end runs the termination path.
    static MenuBarMenuActions live(ShortcutsWorkflowDependencies dependencies,
                                   std::shared_ptr<const Platform::System::ModifierKeys> modifierKeys,
                                   MainWindowCommands window = {});
};
