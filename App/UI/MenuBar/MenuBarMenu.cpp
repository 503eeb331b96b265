/*
 * Turns one snapshot of the application's state into the menu-bar menu: a list of texts, commands,
 * separators and sections. The workflow part asks the state's two queries and, if either fails,
 * shows one line of text in place of the sections; without folder access a setup command stands
 * there instead. The settings, window, update and quit commands follow. Groups are parted through
 * a check that looks inside a trailing section, so one that brings its own separator gets no
 * second. A provider keeps its actions for as long as it lives and takes a new state at each call.
 */
#include "MenuBarMenu.h"

#include <iterator>
#include <optional>
#include <variant>

#include "DatabaseSetup/QuilletDB/QuilletDBError.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDBError.h"
#include "Platform/System/Gui/LiveModifierKeys.h"
#include "Plinth/Localization/Localized.h"
#include "UI/MenuBar/WorkflowSectionView.h"

using Platform::MenuCommand;
using Platform::MenuItem;

namespace {

// The name is put in after the lookup, so a translation can place %1 wherever its grammar needs
// it.
MenuItem setupCommand(const QString& appName, const std::function<void()>& finishSetup) {
    return {
        MenuCommand{localized("menuBar.setup.finish", "Finish %1 setup…",
                              "Menu command shown before setup is complete. The interpolated value is the "
                              "app name. Opens the main window to grant required permissions.")
                        .arg(appName),
                    finishSetup}};
}

MenuItem settingsCommand(const std::function<void()>& openSettings) {
    return {MenuCommand{localized("app.settings.open", "Settings…",
                                  "Command that opens the Quillet Settings tab. The ellipsis indicates that "
                                  "another window is opened."),
                        openSettings, Platform::KeyEquivalent{QLatin1Char(',')}}};
}

MenuItem showWindowCommand(const std::function<void()>& showWindow) {
    return {MenuCommand{localized("app.mainWindow.show", "Show window",
                                  "Menu command that brings the main Quillet window to the front."),
                        showWindow, Platform::KeyEquivalent{QLatin1Char('0')}}};
}

MenuItem quitCommand(const QString& appName, const std::function<void()>& quit) {
    return {
        MenuCommand{localized("app.quit", "Quit %1",
                              "Menu command that terminates the app. The interpolated value is the app name.")
                        .arg(appName),
                    quit, Platform::KeyEquivalent{QLatin1Char('q')}}};
}

// The update section's one item: its install button chooses through the section; a status is a line.
MenuItem updateItem(const MenuBarUpdateItem& item, const MenuBarUpdateSection& section) {
    if (item.kind == MenuBarUpdateItem::Kind::button) {
        // The section is captured by copy because the command outlives the state it came from:
        // liveProvider builds from a temporary state that is gone before the user can choose
        // anything. A reference here would dangle.
        return {MenuCommand{item.title, [section] { section.choose(); }}};
    }
    return {Platform::MenuText{item.title}};
}

// Groups of the menu are set apart by one separator: a non-empty section already ends with its own, an
// empty one does not.
bool endsWithSeparator(const std::vector<Platform::MenuItem>& items) {
    // An empty list does not count as ending with a separator. This covers both an empty menu and
    // a section without items, and it keeps back() from being called on an empty vector.
    if (items.empty()) {
        return false;
    }
    const auto& last = items.back().content;
    // The last line the user sees may be inside a section, so the search goes down into it. A
    // section holding "Resize" and a separator gives true; one holding only a text gives false,
    // and the caller then adds a separator at the top level.
    if (const auto* section = std::get_if<Platform::MenuSection>(&last)) {
        return endsWithSeparator(section->items);
    }
    return std::holds_alternative<Platform::MenuSeparator>(last);
}

void addSeparator(Platform::MenuModel& menu) {
    // An empty menu gets a separator as well, so addSection and the read-only notice check for
    // emptiness before they call this.
    if (!endsWithSeparator(menu)) {
        menu.push_back({Platform::MenuSeparator{}});
    }
}

void addSection(Platform::MenuModel& menu, WorkflowSectionView section, const MenuBarMenuActions& actions) {
    // The first section starts the menu and needs nothing above it, for example when the
    // application's section is empty and hidden.
    if (!menu.empty()) {
        addSeparator(menu);
    }
    menu.push_back(section.menuItem(actions.chooseWorkflow));
}

// The sections, or, when the library cannot be read, one line saying so: a failed query is no empty list.
std::optional<Platform::MenuModel> workflowSections(const MenuBarMenuState& state,
                                                    const MenuBarMenuActions& actions) {
    const MenuBarSettings& settings = state.settings;
    Platform::MenuModel sections;
    // The application's workflows come first because their section heads the menu. A failure here
    // returns before the second query is asked.
    std::optional<QList<TaggedWorkflow>> appWorkflows = state.workflowsFor(state.frontmostApp.bundleID);
    if (!appWorkflows) {
        return std::nullopt;
    }
    if (!appWorkflows->isEmpty() || settings.showEmptyAppSectionInMenu) {
        // The application's name is shown as the system gives it, never looked up as a text key.
        addSection(sections, WorkflowSectionView(state.frontmostApp.name, std::move(*appWorkflows)), actions);
    }
    std::optional<QList<TaggedWorkflow>> globalWorkflows = state.globalWorkflows();
    // A failure of the second query also drops an application section already made, so the menu
    // shows either the complete lists or the notice, never half of them.
    if (!globalWorkflows) {
        return std::nullopt;
    }
    if (!globalWorkflows->isEmpty() || settings.showEmptyGeneralSectionInMenu) {
        const QString title = localized("menuBar.workflow.globalSection.title", "Always available workflows",
                                        "Section title in the Quillet menu for workflows tagged as globally "
                                        "available, independent of the active app.");
        addSection(sections, WorkflowSectionView(title, std::move(*globalWorkflows)), actions);
    }
    return sections;
}

void addWorkflowPart(Platform::MenuModel& menu, const MenuBarMenuState& state,
                     const MenuBarMenuActions& actions) {
    // Both queries have been answered by the time the branch is taken, and the read-only question
    // comes after them, only when they succeeded.
    if (std::optional<Platform::MenuModel> sections = workflowSections(state, actions)) {
        std::move(sections->begin(), sections->end(), std::back_inserter(menu));
        // The tags shown are all there: only changing them has to wait.
        if (state.areTagsReadOnly && state.areTagsReadOnly()) {
            // With both sections hidden the notice is the first line of the menu and gets no
            // separator above it.
            if (!menu.empty()) {
                addSeparator(menu);
            }
            menu.push_back({Platform::MenuText{localizedDescription(QuilletDBError::readOnly)}});
        }
    } else {
        menu.push_back({Platform::MenuText{localizedDescription(ShortcutsDBError::unableToRead)}});
    }
    // The hint does not depend on the queries: after a failed read it still follows the notice,
    // set apart by a separator.
    if (state.settings.showHints) {
        addSeparator(menu);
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
    if (state.isFolderAccessGranted) {
        addWorkflowPart(menu, state, actions);
    } else {
        menu.push_back(setupCommand(state.appName, actions.finishSetup));
    }
    // The command section, set apart from what precedes it.
    addSeparator(menu);
    menu.push_back(settingsCommand(actions.openSettings));
    menu.push_back(showWindowCommand(actions.showWindow));
    // No check is needed here, since the item just added is a command.
    menu.push_back({Platform::MenuSeparator{}});
    if (state.updateSection) {
        // The separator is added together with the item. When the section has no item to show,
        // quit follows the separator above directly and no two separators meet.
        if (const std::optional<MenuBarUpdateItem> update = state.updateSection->item()) {
            menu.push_back(updateItem(*update, *state.updateSection));
            menu.push_back({Platform::MenuSeparator{}});
        }
    }
    menu.push_back(quitCommand(state.appName, actions.quit));
    return menu;
}

Platform::StatusItem::MenuProvider MenuBarMenu::liveProvider(ShortcutsWorkflowDependencies dependencies,
                                                             MainWindowCommands window) {
    // The actions, with their dependencies and modifier keys, are made once, when the provider is
    // made. The state is read inside the lambda, at each call, so a change of folder access,
    // settings or frontmost application appears at the next showing without a new provider.
    return [actions = MenuBarMenuActions::live(
                std::move(dependencies), std::make_shared<Platform::System::LiveModifierKeys>(),
                std::move(window))] { return build(MenuBarMenuState::live(), actions); };
}
