/*
 * Brings up the application's shared objects and wires them together, then shows the menu-bar item
 * as a separate step. The constructor chooses the drawing backend, creates the services, gives the
 * main window and the glue their callbacks, and finally publishes the two URL routers. From
 * showMenuBarExtra on, the item and AppState mirror each other's menu state, and the tray host's
 * availability flows to the main window. The destructor withdraws the watcher and the routers
 * before the members go.
 */
#include "Main.h"

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Coordination/PermissionsSummary.h"
#include "Coordination/ShortcutsLibraryCoordinator.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "DesktopUI/Qml/SceneGraphBackend.h"
#include "Platform/StatusItem/TrayHostWatcher.h"
#include "Platform/System/Gui/Screens.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/UserDefaults/UserDefaultsFileWatcher.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/Log.h"
#include "Shell/LiveDependencies.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelController.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelModel.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/AppState.h"
#include "UI/MainWindow/AboutPages.h"
#include "UI/MainWindow/HomeTab/SetupDependencies.h"
#include "UI/MainWindow/MainWindow.h"
#include "URLSchemeHandling/RunWorkflowRouter.h"
#include "URLSchemeHandling/WorkflowsRouter.h"
#include "Vantry/QuilletVantry.h"

QUILLET_LOG_COMPONENT("Main")

namespace {

// The floating panel with its tag editor, asking the editor companion which workflow the editor shows.
std::unique_ptr<EditorPanel> makeLivePanel(EditorPanel::Host host) {
    return std::make_unique<FloatingPanelController>(FloatingPanelController::Dependencies{
        Platform::System::Screens::shared(), std::move(host.position), std::move(host.setPosition),
        std::move(host.editorWindow),
        [](QObject* owner) -> QObject* {
            // The identifier is read again from the inspector at each call, so the model follows
            // the workflow the editor shows instead of keeping the one from its creation.
            return FloatingPanelModel::makeLive(
                owner, {[] { return ShortcutsInspectorState::shared().rereadActiveWorkflowIdentifier(); }});
        },
        std::move(host.keyboardTaken)});
}

} // namespace

Main::Main(const ShortcutsWorkflowDependencies& workflows, Platform::StatusItem::MenuProvider menu)
    : m_menu(std::move(menu))
    , m_defaultsWatcher(
          std::make_unique<Platform::UserDefaultsFileWatcher>(Platform::UserDefaults::standard())) {
    // Before any window: they all draw with the backend chosen for this display.
    SceneGraphBackend::chooseForThisDisplay();
    QLOG_INFO(QStringLiteral("Creating shared instances"));
    // Registered ahead of the shared instances, so that a panel asked for later is built from the
    // live parts.
    ShortcutsInspectorState::setLivePanelMaker(makeLivePanel);
    // These calls matter for their side effect of creating the instances, so the unused results
    // are intended. Keep their order: a first use elsewhere, moved ahead of this block, would
    // change it.
    AppState::shared();
    WorkspaceNotificationManager::shared();
    WorkflowDatabaseManager::shared();
    WorkflowStateManager::shared();
    ShortcutsDB::shared();
    ShortcutsFolderAccess::shared();
    ShortcutsFolderWatcher::shared();
    m_permissions = std::make_unique<PermissionsSummary>();
    m_libraryCoordinator = std::make_unique<ShortcutsLibraryCoordinator>();
    MainWindow& window = MainWindow::shared();
    // The window gets the same workflow dependencies as the URL router below, so both find and run
    // workflows in the same way.
    window.setWorkflows(workflows);
    // The rule is built anew at each call, which keeps no state between two updates of the Dock
    // icon.
    window.setDockIconRule([] { LiveDependencies::dockIcon().apply(); });
    // Set before the glue is created on the next line, so it can ask about the main window from
    // its start.
    QuilletVantry::setMainWindowVisibility([] { return MainWindow::shared().isVisible(); });
    QuilletVantry::shared();
    AboutPages::setWhatsNewHandler([] { QuilletVantry::shared().changelogWindowController().show(); });
    // The setup reads the Accessibility permission from the editor companion, which follows the editor with
    // it.
    AccessibilityPermissionsKey::setLiveValue(
        {[] { return ShortcutsInspectorState::shared().status(); },
         [] { return ShortcutsInspectorState::shared().checkAccessibilityPermissions(); },
         [] { ShortcutsInspectorState::shared().requestAccessibilityPermissions(); }});

    // Published after the services and the window are wired, because a URL can reach a router as
    // soon as it is shared.
    RunWorkflowRouter::setShared(
        std::make_shared<RunWorkflowRouter>(workflows, LiveDependencies::dockIcon()));
    // Receives the exportStore function rather than a store, so the router can get the store when
    // it needs one.
    WorkflowsRouter::setShared(
        std::make_shared<WorkflowsRouter>(&LiveDependencies::exportStore, LiveDependencies::dockIcon()));
    // Runs may have outlived the last application; their input files go once they are over.
    workflows.runners->removeInputsOfFinishedRuns();
}

Main::~Main() {
    // Stops availability reports first, as their handler uses this object and the main window.
    m_trayHost.reset();
    // URLs that arrive later find no router and are ignored by MainDelegate::open. A request
    // already being handled holds its own shared pointer, so its router lives until it is done.
    RunWorkflowRouter::setShared(nullptr);
    WorkflowsRouter::setShared(nullptr);
}

void Main::showMenuBarExtra() {
    m_menuBarExtra = std::make_unique<Platform::StatusItem>(AppDetails::appName(), m_menu);
    AppState& state = AppState::shared();
    Platform::StatusItem* item = m_menuBarExtra.get();
    // The item is the connection's context, so Qt drops the handler with it and the captured
    // pointer cannot be used after the item is gone. The handler reads the state's current value,
    // as the other direction below does with the item's.
    QObject::connect(&state, &AppState::isWorkflowMenuPresentedChanged, item,
                     [item, &state] { item->setMenuPresented(state.isWorkflowMenuPresented()); });
    QObject::connect(item, &Platform::StatusItem::isMenuPresentedChanged, &state,
                     [item, &state] { state.setIsWorkflowMenuPresented(item->isMenuPresented()); });
    m_trayHost = std::make_unique<Platform::TrayHostWatcher>();
    QObject::connect(m_trayHost.get(), &Platform::TrayHostWatcher::availabilityChanged, item,
                     [this](bool available) { trayHostAvailabilityChanged(available); });
    // The signal reports changes only, so the situation at the start has to be applied by hand.
    trayHostAvailabilityChanged(m_trayHost->isAvailable());
    QLOG_INFO(QStringLiteral("Menu-bar item ready"));
}

bool Main::hasTrayHost() const {
    // False until showMenuBarExtra has created the watcher, even on a desktop that has a tray
    // host; ask only after that.
    return m_trayHost && m_trayHost->isAvailable();
}

void Main::trayHostAvailabilityChanged(bool available) {
    // The window hears of every change, but the warning is logged once: if the host goes, returns
    // and goes again, the window is told missing, present, missing, and the log gets a single
    // line.
    MainWindow::shared().setTrayHostMissing(!available);
    if (!available && !m_toldTrayHostMissing) {
        m_toldTrayHostMissing = true;
        QLOG_WARNING(
            QStringLiteral("No system tray host: the menu opens with the global hot key only, and the "
                           "main window opens at launch"));
    }
}
