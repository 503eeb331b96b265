/*
 * Turns a snapshot of state and a set of callbacks into the menu model. With folder access the
 * workflow sections and the optional hint come first; without it a single setup command takes
 * their place. A separator and the quit command close the menu in both cases. The live provider
 * keeps one set of actions but takes a new state on each call, so access, settings and frontmost
 * application are as current as that call.
 */
#include "MenuBarMenu.h"

#include "LiveModifierKeys.h"
#include "Localized.h"
#include "WorkflowSectionView.h"

using Platform::MenuCommand;
using Platform::MenuItem;

namespace {

// The name is put in after the text lookup, so a translation can place %1 wherever its grammar
// needs it.
MenuItem setupCommand(const QString& appName, const std::function<void()>& finishSetup) {
    return {
        MenuCommand{localized("menuBar.setup.finish", "Finish %1 setup…",
                              "Menu command shown before setup is complete. The interpolated value is the "
                              "app name. Opens the main window to grant required permissions.")
                        .arg(appName),
                    finishSetup}};
}

MenuItem quitCommand(const QString& appName, const std::function<void()>& quit) {
    return {
        MenuCommand{localized("app.quit", "Quit %1",
                              "Menu command that terminates the app. The interpolated value is the app name.")
                        .arg(appName),
                    quit, Platform::KeyEquivalent{QLatin1Char('q')}}};
}

void addWorkflowSections(Platform::MenuModel& menu, const MenuBarMenuState& state,
                         const MenuBarMenuActions& actions) {
    const MenuBarSettings& settings = state.settings;
    QList<TaggedWorkflow> appWorkflows = state.workflowsFor(state.frontmostApp.bundleID);
    // The setting matters only for an empty list; a list with entries is shown even when it is
    // off. Otherwise the whole section goes, title included.
    if (!appWorkflows.isEmpty() || settings.showEmptyAppSectionInMenu) {
        // The application's name is shown as the system gives it, never looked up as a text key.
        menu.push_back(WorkflowSectionView(state.frontmostApp.name, std::move(appWorkflows))
                           .menuItem(actions.chooseWorkflow));
    }
    QList<TaggedWorkflow> globalWorkflows = state.globalWorkflows();
    if (!globalWorkflows.isEmpty() || settings.showEmptyGeneralSectionInMenu) {
        const QString title = localized("menuBar.workflow.globalSection.title", "Always available workflows",
                                        "Section title in the Quillet menu for workflows tagged as globally "
                                        "available, independent of the active app.");
        menu.push_back(
            WorkflowSectionView(title, std::move(globalWorkflows)).menuItem(actions.chooseWorkflow));
    }
    // Independent of the lists. With both sections hidden and hints on, the menu reads separator,
    // hint, separator, quit, the second separator coming from build.
    if (settings.showHints) {
        menu.push_back({Platform::MenuSeparator{}});
        menu.push_back({Platform::MenuText{localized(
            "menuBar.workflow.interactionHint", "Hint: Click workflow to run, Shift-click to edit",
            "Short hint at the bottom of the Quillet menu. A normal click runs a workflow; holding Shift "
            "while "
            "clicking opens it in Apple's Shortcuts editor. Use the target locale's Shortcuts app name from "
            "L10N.md.")}});
    }
}

} // namespace

Platform::MenuModel MenuBarMenu::build(const MenuBarMenuState& state, const MenuBarMenuActions& actions) {
    Platform::MenuModel menu;
    // The workflow queries are reached only through this branch, so a menu built without access
    // asks for no workflows.
    if (state.isFolderAccessGranted) {
        addWorkflowSections(menu, state, actions);
    } else {
        menu.push_back(setupCommand(state.appName, actions.finishSetup));
    }
    // The command section: its separator sets the commands apart from what precedes them.
    menu.push_back({Platform::MenuSeparator{}});
    menu.push_back(quitCommand(state.appName, actions.quit));
    return menu;
}

Platform::StatusItem::MenuProvider MenuBarMenu::liveProvider(ShortcutsWorkflowDependencies dependencies) {
    // Built once, in the capture, so the dependencies are moved a single time and the closure
    // keeps the actions alive between calls.
    return [actions = MenuBarMenuActions::live(std::move(dependencies),
                                               std::make_shared<Platform::System::LiveModifierKeys>())] {
        return build(MenuBarMenuState::live(), actions);
    };
}
