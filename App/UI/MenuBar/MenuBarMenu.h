#pragma once

#include "Platform/StatusItem/MenuModel.h"
#include "Platform/StatusItem/StatusItem.h"
#include "UI/MenuBar/MenuBarMenuActions.h"
#include "UI/MenuBar/MenuBarMenuState.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

// The content of the menu-bar menu. Without access to the Shortcuts folder it offers the setup; with it,
// the workflows tagged for the application in front and the always-available ones, each in a section
// (hidden when empty, if the user chose so), and the usage hint; when the Shortcuts library cannot be read,
// one line saying so in place of the sections. Groups are set apart by single separators. Every form ends
// with the commands "Settings…", "Show window" and, set apart, quit.
class MenuBarMenu {
public:
    // Asks the state's queries (only with folder access; the second not after the first failed), nothing
    // else. Main thread.
    static Platform::MenuModel build(const MenuBarMenuState& state, const MenuBarMenuActions& actions);

    // Builds the menu from the live state at every showing, with the live actions over the dependencies,
    // the modifier keys the window system reports and the main window's commands.
    static Platform::StatusItem::MenuProvider liveProvider(ShortcutsWorkflowDependencies dependencies,
                                                           MainWindowCommands window = {});
};
