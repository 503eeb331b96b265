#include "MainDelegate.h"

#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Worker.h"
#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "DatabaseSetup/Migration/UserDefaultsMigration.h"
#include "DesktopUI/DockIcon.h"
#include "DiagnosticsReporting/DiagnosticsManagerSetup.h"
#include "Intents/InstalledAppCatalogue.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/Log.h"
#include "Plinth/ErrorTracking/ErrorTrackingEndpoint.h"
#include "Plinth/ErrorTracking/ErrorTrackingManager.h"
#include "Shell/LiveDependencies.h"
#include "Shell/URLHost.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/AppState.h"
#include "UI/MainWindow/MainWindow.h"
#include "URLSchemeHandling/RunWorkflowRouter.h"
#include "URLSchemeHandling/WorkflowsRouter.h"
#include "Vantry/QuilletVantry.h"
#include "WorkflowRunner/CommandLineWorkflowRunner.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"

QUILLET_LOG_COMPONENT("MainDelegate")

using Concurrency::Task;

namespace {

constexpr double launchPause = 0.25;

// The folder scan walks every application folder; done once at launch, off the main thread, so that the
// first tag editor or intent that lists the applications does not wait for it.
Task<void> scanInstalledApplications() {
    // Named: GCC 12 destroys a closure built inside the co_await expression twice.
    auto scan = [catalogue = InstalledAppCatalogue::shared()] { catalogue->scanFolders(); };
    co_await Concurrency::runOnWorker(std::move(scan));
}

} // namespace

MainDelegate::MainDelegate(std::function<bool()> hasTrayHost, std::function<void()> updatePermissions)
    : m_hasTrayHost(std::move(hasTrayHost))
    , m_updatePermissions(std::move(updatePermissions)) {}

void MainDelegate::applicationWillFinishLaunching() {
    QLOG_INFO(QStringLiteral("Starting error reporting"));
    const ErrorTrackingManager errorTracking(ErrorTrackingEndpoint::atLaunch(), false, false,
                                             AppDetails::versionWithBuild(), false);
    QLOG_INFO(QStringLiteral("Setting up diagnostics"));
    setUpDiagnosticsManager();
    QLOG_INFO(QStringLiteral("Creating the export store"));
    LiveDependencies::exportStore();
    QLOG_INFO(QStringLiteral("Migrating settings"));
    UserDefaultsMigration().performMigrationsIfNeeded();
    QLOG_INFO(QStringLiteral("Determining the Apple Events consent"));
    AutomationPermissions::shared();
}

void MainDelegate::applicationDidFinishLaunching(bool launchedHidden) {
    if (AppDetails::isRunningInPreview()) {
        return;
    }
    m_applicationScan = scanInstalledApplications();
    m_launchTask = Concurrency::mainThreadTask([this, launchedHidden] { return launch(launchedHidden); });
}

Task<void> MainDelegate::launch(bool launchedHidden) {
    QLOG_INFO(launchedHidden ? QStringLiteral("Launch task started, launched hidden")
                             : QStringLiteral("Launch task started"));
    QuilletVantry& vantry = QuilletVantry::shared();
    co_await vantry.start(launchedHidden ? LaunchContext::backgroundAutomation
                                         : LaunchContext::userInitiated);
    TaggerActionMigration& migration = TaggerActionMigration::shared();
    const bool migrationNeeded = co_await migration.isMigrationNeeded();
    if (migrationNeeded) {
        co_await migration.performMigration(false);
    }
    co_await Concurrency::sleep(launchPause);
    // The editor companion reads the Accessibility permission off the main thread; the decision waits for
    // its answer.
    co_await ShortcutsInspectorState::shared().checkAccessibilityPermissions();
    if (m_updatePermissions) {
        m_updatePermissions();
    }
    // Built a slice at a time before it shows, so that the launch never holds the main thread for long.
    const auto showWindow = []() -> Task<void> {
        co_await MainWindow::shared().prepare();
        MainWindow::shared().show();
    };
    // Something needs the user; and without a tray host the window is the only way in, hidden launch or not.
    if (!AppState::shared().allPermissionsGranted() || !m_hasTrayHost()) {
        co_await showWindow();
    }
    if (!launchedHidden) {
        if (Platform::UserDefaults::standard()->boolForKey(showWindowOnAppLaunchKey, true)) {
            co_await Concurrency::sleep(launchPause);
            co_await showWindow();
        } else {
            LiveDependencies::dockIcon().apply();
        }
    }
    co_await Concurrency::sleep(launchPause);
    // The workflows that still hold the legacy action are listed on the Home page.
    if (!AppState::shared().workflowsWithTaggerActions().isEmpty()) {
        co_await showWindow();
    }
    // Only now may unread release notes open "What's New", over whatever the launch showed.
    vantry.controller().markLaunchPresentationReady();
    QLOG_INFO(QStringLiteral("Launch task finished"));
}

void MainDelegate::applicationWillTerminate() {
    if (const auto store = DataExportStore::shared()) {
        store->clear();
    }
    // Workflows still running go on by themselves; nothing waits for them.
    CommandLineWorkflowRunner::stopReportingRuns();
}

bool MainDelegate::applicationShouldHandleReopen() {
    QLOG_INFO(QStringLiteral("Reopen requested"));
    if (MainWindow::shared().isVisible()) {
        MainWindow::shared().show();
        return true;
    }
    if (LiveDependencies::isChangelogWindowVisible()) {
        return true;
    }
    DockIcon::hide();
    return false;
}

void MainDelegate::open(const QStringList& urls) {
    MainWindow::closeStrayWindows();
    for (const QString& url : urls) {
        const auto host = URLHost::of(url);
        if (host == QStringLiteral("run-workflow")) {
            if (const auto router = RunWorkflowRouter::shared()) {
                router->handle(url);
            }
        } else if (host == QStringLiteral("workflows")) {
            if (const auto router = WorkflowsRouter::shared()) {
                Concurrency::mainThreadTask([router, url] { return router->handle(url); });
            }
        }
    }
}
