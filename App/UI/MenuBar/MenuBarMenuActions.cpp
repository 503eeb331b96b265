#include "MenuBarMenuActions.h"

#include <QCoreApplication>

#include "UI/MenuBar/WorkflowItemAction.h"

MenuBarMenuActions
MenuBarMenuActions::live(ShortcutsWorkflowDependencies dependencies,
                         std::shared_ptr<const Platform::System::ModifierKeys> modifierKeys,
                         MainWindowCommands window) {
    // A menu made without a window (a tool's, a test's) leaves those commands doing nothing.
    const auto orNothing = [](std::function<void()> command) {
        return [command = std::move(command)] {
            if (command) {
                command();
            }
        };
    };
    return {WorkflowItemAction(std::move(dependencies), std::move(modifierKeys)), orNothing(window.show),
            [] { QCoreApplication::quit(); }, orNothing(window.showSettings), orNothing(window.show)};
}
