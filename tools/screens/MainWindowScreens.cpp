/*
 * Describes the main window's preview screens: the Home page in its setup and completed states,
 * the whole window, and the menu bar with a menu open. Each Screen pairs a size and a piece of QML
 * with a function that builds the objects the QML needs when it is called. Setup states go into
 * stores whose dependencies answer from the same state, while the legacy workflows go through the
 * process-wide AppState. The functions that build Home content therefore set that list before they
 * create their models.
 */
#include "MainWindowScreens.h"

#include <memory>

#include "Reducer/Store.h"
#include "State/AppState.h"
#include "UI/MainWindow/ApplicationCommands.h"
#include "UI/MainWindow/HomeTab/SetupDependencies.h"
#include "UI/MainWindow/HomeTab/SetupModel.h"
#include "UI/MainWindow/HomeTab/TaggerActionRemovalModel.h"
#include "UI/MainWindow/RootViewModel.h"

namespace {

using SetupFeature::State;
using Kind = ShortcutsInspectorStatus::Kind;

// Filled by position in mainWindowScreens(), as in {name, completed, false, 3}, so the order of
// the fields matters and new ones belong at the end with a default.
struct HomeState {
    QString name;
    State setup;
    bool trayHostMissing = false;
    // How many workflows still hold the legacy action.
    int legacyActionsLeft = 0;
};

// What the services would report for the state, so that a load in the preview changes nothing.
std::shared_ptr<Reducer::Store<State, SetupFeature::Action>> previewStore(const State& state) {
    // The state is used twice: as the store's starting value and, captured by copy, as the source
    // of the dependencies' answers. Both have to agree, or a reload would move the preview to
    // another state.
    return std::make_shared<Reducer::Store<State, SetupFeature::Action>>(
        state, SetupFeature::reduce,
        Reducer::withDependencies(
            [state](Reducer::DependencyValues& values) {
                using PermissionKind = PermissionState::Kind;
                // The kinds not handled below, such as a folder that was never requested, stay at
                // none. An error keeps its text, so that a reload reports the same message.
                auto folder = SecurityScopedFolderBookmarkStatus::none();
                if (state.folderAccess.isGranted()) {
                    folder = SecurityScopedFolderBookmarkStatus::granted();
                } else if (state.folderAccess.kind == PermissionKind::error) {
                    folder = SecurityScopedFolderBookmarkStatus::error(
                        Error(QStringLiteral("preview"), 0, state.folderAccess.errorText));
                }
                // Neither granted nor denied leaves notPrompted; that includes an error, for which
                // no separate status is set here.
                auto automation = AutomationPermissionStatus::notPrompted;
                if (state.automationPermissions.isGranted()) {
                    automation = AutomationPermissionStatus::granted;
                } else if (state.automationPermissions.kind == PermissionKind::denied) {
                    automation = AutomationPermissionStatus::denied;
                }
                // Denied is the starting value, so a permission that was not requested is reported
                // the same way as a refused one. Granted becomes idle.
                ShortcutsInspectorStatus accessibility{Kind::permissionDenied, {}};
                if (state.accessibilityPermissions.isGranted()) {
                    accessibility.kind = Kind::idle;
                } else if (state.accessibilityPermissions.kind == PermissionKind::error) {
                    accessibility.kind = Kind::error;
                }
                // The answers are captured by value because these functions are kept in the
                // store's dependencies and outlive the locals. Asking for access succeeds at once,
                // without a dialog.
                values.set<ShortcutsFolderAccessKey>({[folder] { return folder; },
                                                      []() -> Concurrency::Task<FolderAccessRequestResult> {
                                                          co_return FolderAccessRequestResult::success(true);
                                                      },
                                                      [] {}});
                values.set<AutomationPermissionsKey>({[automation] { return automation; }, [] {}, [] {}});
                values.set<AccessibilityPermissionsKey>({[accessibility] { return accessibility; },
                                                         []() -> Concurrency::Task<void> { co_return; },
                                                         [] {}});
                // Answers the user defaults query with the state's own flag, so the
                // "setup-runner-off" screen stays without the runner after a load.
                const bool runner = state.needsAutomationPermissions;
                values.set<UserDefaultsClientKey>({[runner] { return runner; }});
            },
            Reducer::DependencyContext::preview));
}

// Three workflows of telling lengths, then as many numbered ones as asked for.
void setLegacyActions(int count) {
    QList<TaggedWorkflow> workflows{
        TaggedWorkflow{1, QStringLiteral("A"), QStringLiteral("Resize Images for the Blog"), {}, {}},
        TaggedWorkflow{2,
                       QStringLiteral("B"),
                       QStringLiteral("Append the Selected Text to Today's Note in the Journal, "
                                      "with the Page's Address and Title"),
                       {},
                       {}},
        TaggedWorkflow{3, QStringLiteral("C"), QStringLiteral("Word Count"), {}, {}}};
    // Cuts the fixed entries down when fewer than three are wanted; for more, the loop below fills
    // up the rest. A count of 1700 keeps the three and adds 1697.
    workflows = workflows.mid(0, count);
    for (int index = static_cast<int>(workflows.size()); index < count; ++index) {
        // Numbers and titles count from one and the identifiers from zero: index 3 gives number 4,
        // "W3" and "Workflow 4". The numbers thus continue after the fixed entries' 1 to 3 without
        // a repeat.
        workflows.append({index + 1,
                          QStringLiteral("W%1").arg(index),
                          QStringLiteral("Workflow %1").arg(index + 1),
                          {},
                          {}});
    }
    // Replaces the list shared by the whole process, so what one screen sets stays until another
    // call. A screen that shows this list has to set its own count, even when that is zero.
    AppState::shared().setWorkflowsWithTaggerActions(workflows);
}

// The two required properties in the QML have to match the keys of the map returned below. The
// tray flag needs no object and is written into the source as a literal.
Screen homeScreen(const HomeState& home) {
    const QByteArray qml =
        QByteArray("import QtQuick.Controls\nimport UI.MainWindow.HomeTab\n"
                   "Pane { id: pane; padding: 0\n"
                   "  required property SetupModel setup\n"
                   "  required property TaggerActionRemovalModel cleanup\n"
                   "  HomeTab { anchors.fill: parent; setup: pane.setup; cleanup: pane.cleanup; "
                   "trayHostMissing: ") +
        (home.trayHostMissing ? "true" : "false") + " } }\n";
    // The function is returned inside the Screen and can run after this call has ended, so it
    // holds its own copy of home. The shared list is set when it runs, not when the screen is
    // listed, since the other screens overwrite it.
    return {QStringLiteral("home"), home.name, {750, 610}, qml, [home](QObject* owner) {
                setLegacyActions(home.legacyActionsLeft);
                return QVariantMap{{QStringLiteral("setup"), QVariant::fromValue<QObject*>(new SetupModel(
                                                                 previewStore(home.setup), owner))},
                                   {QStringLiteral("cleanup"),
                                    QVariant::fromValue<QObject*>(new TaggerActionRemovalModel({}, owner))}};
            }};
}

// The three permissions have the same type, so swapping them still compiles: the order is folder,
// automation, accessibility. Fields that are not parameters keep their defaults, and callers set
// them afterwards.
State setupState(PermissionState folder, PermissionState automation, PermissionState accessibility,
                 bool runner = true) {
    State state;
    state.folderAccess = std::move(folder);
    state.automationPermissions = std::move(automation);
    state.accessibilityPermissions = std::move(accessibility);
    state.needsAutomationPermissions = runner;
    return state;
}

// The granted flag is the only thing that varies; it answers whether folder access exists, which
// the two Help menu screens show both ways. Contacting the author finishes at once and does
// nothing.
ApplicationCommands* previewCommands(bool granted, QObject* owner) {
    ApplicationCommands::Actions actions;
    actions.isFolderAccessGranted = [granted] { return granted; };
    actions.contactAuthor = []() -> Concurrency::Task<void> { co_return; };
    return new ApplicationCommands({QStringLiteral("https://quillet.example"),
                                    QStringLiteral("https://quillet.example/docs"),
                                    QStringLiteral("https://forum.example")},
                                   actions, owner);
}

// The window's menu bar with one of its menus open.
Screen menuScreen(const QString& state, int menu, bool granted, QSize size) {
    // The menu's index goes into the source twice: to fetch the menu and to find its button, whose
    // x places the menu below it. The menu can open only once the bar belongs to a window, so the
    // change of Window.window triggers it, and Qt.callLater puts it off until control is back in
    // the event loop.
    const QByteArray qml = "import QtQuick\nimport QtQuick.Controls\nimport UI.MainWindow\n"
                           "Pane { id: pane; padding: 0\n"
                           "  required property ApplicationCommands commands\n"
                           "  ApplicationMenuBar { id: bar; width: parent.width; commands: pane.commands\n"
                           "    property var shownIn: Window.window\n"
                           "    function openMenu() { const menu = bar.menuAt(" +
                           QByteArray::number(menu) +
                           "); menu.y = bar.height; menu.x = bar.contentChildren[" +
                           QByteArray::number(menu) +
                           "].x; menu.open() }\n"
                           "    onShownInChanged: Qt.callLater(openMenu) } }\n";
    return {QStringLiteral("menu-bar"), state, size, qml, [granted](QObject* owner) {
                return QVariantMap{{QStringLiteral("commands"),
                                    QVariant::fromValue<QObject*>(previewCommands(granted, owner))}};
            }};
}

// The whole window: menu bar, tabs, the Home page and the build badge.
Screen windowScreen(const QString& state, const State& setup, bool trayHostMissing) {
    // Unlike the other screens, this QML declares no property of its own; the root view gets its
    // data through the "model" entry of the map below.
    const QByteArray qml = "import UI.MainWindow\nRootView { }\n";
    return {QStringLiteral("main-window"), state, {750, 650}, qml, [setup, trayHostMissing](QObject* owner) {
                // Clears what an earlier Home screen may have left in the shared list, so this
                // picture does not depend on the order of the screens.
                setLegacyActions(0);
                auto* model = new RootViewModel(new SetupModel(previewStore(setup), owner),
                                                new TaggerActionRemovalModel({}, owner),
                                                previewCommands(false, owner), owner);
                // Set on the finished model, as the flag is not among the constructor's arguments.
                model->setTrayHostMissing(trayHostMissing);
                return QVariantMap{{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}};
            }};
}

} // namespace

// Builds the named states first and then lists the screens. No model or store exists yet at this
// point; those come from the functions inside each Screen.
QList<Screen> mainWindowScreens() {
    const PermissionState granted = PermissionState::granted();
    const PermissionState notRequested = PermissionState::notRequested();
    const PermissionState denied = PermissionState::denied();
    // Left at the defaults of State, so it shows what the feature itself starts with instead of a
    // state put together here.
    State firstAppearance;
    State requesting = setupState(granted, notRequested, denied);
    // setupState() has no parameter for a request in progress, so the flag is added to an
    // otherwise ordinary state.
    requesting.isRequestingPermission = true;
    State folderError =
        setupState(PermissionState::error(QStringLiteral(
                       "This is not the right folder. Try again and make sure you don't change the "
                       "folder before granting permission.")),
                   notRequested, denied);
    // Separate from the error inside the folder permission set above: this screen carries both
    // texts at the same time.
    folderError.folderError = QStringLiteral("Folder access was not granted.");
    const State completed = setupState(granted, granted, granted);

    // The last number of a Home entry is the count of legacy workflows: 3 shows exactly the fixed
    // titles, including the long one, and 1700 a very long list. Entries without it get zero.
    QList<Screen> screens{
        homeScreen({QStringLiteral("setup-nothing-granted"), firstAppearance}),
        homeScreen({QStringLiteral("setup-folder-granted"), setupState(granted, notRequested, denied)}),
        homeScreen(
            {QStringLiteral("setup-errors"),
             setupState(PermissionState::error(QStringLiteral("Quillet couldn't read the Shortcuts folder.")),
                        denied, PermissionState::error(QStringLiteral("Accessibility error occurred")))}),
        homeScreen(
            {QStringLiteral("setup-runner-off"), setupState(notRequested, notRequested, granted, false)}),
        homeScreen({QStringLiteral("setup-requesting"), requesting}),
        homeScreen({QStringLiteral("setup-folder-error-alert"), folderError}),
        homeScreen({QStringLiteral("setup-no-tray-host"), firstAppearance, true}),
        homeScreen({QStringLiteral("completed"), completed}),
        homeScreen({QStringLiteral("completed-cleanup"), completed, false, 3}),
        homeScreen({QStringLiteral("completed-cleanup-long"), completed, false, 1700}),
        windowScreen(QStringLiteral("home-setup"), setupState(granted, notRequested, denied), false),
        menuScreen(QStringLiteral("application"), 0, true, {420, 260}),
        menuScreen(QStringLiteral("window"), 1, true, {420, 120}),
        menuScreen(QStringLiteral("help-granted"), 2, true, {420, 360}),
        menuScreen(QStringLiteral("help-without-access"), 2, false, {420, 330}),
    };
    return screens;
}
