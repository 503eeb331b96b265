/*
 * Follows the application delegate from before launch to termination, with fakes for the
 * workspace, Apple Events and URL opening. The delegate acts largely through objects shared by the
 * whole process, so the fixture installs the fakes before a test and resets the shared state after
 * it, and the tests read the effects back from the log, the export pasteboard, the activation
 * policy and the main window. Time stands still unless a test moves the clock: runUntilIdle brings
 * a launch to its first pause, and an advance of 0.25 seconds takes it past one pause.
 */
#include <atomic>
#include <memory>
#include <thread>

#include <QQmlComponent>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Coordination/PermissionsSummary.h"
#include "DatabaseSetup/Migration/UserDefaultsMigration.h"
#include "DesktopUI/Qml/ViewEngine.h"
#include "Intents/InstalledAppCatalogue.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/DiagnosticsManager.h"
#include "Shell/MainDelegate.h"
#include "State/AppState.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "UI/MainWindow/MainWindow.h"
#include "URLSchemeHandling/RunWorkflowRouter.h"
#include "URLSchemeHandling/WorkflowsRouter.h"

// These modules are linked in as static plugins. Without the import macros the QML engine would
// not find their types.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_ViewExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_HomeTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_SettingsTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindowPlugin)

namespace {

using Platform::ActivationPolicy;

class MainDelegateTest : public ::testing::Test {
protected:
    MainDelegateTest() {
        // The members, m_delegate among them, are constructed before this body runs, so the fakes
        // reach only what the delegate looks up later.
        Platform::AppleEvents::setShared(m_appleEvents);
        Platform::Workspace::setShared(m_workspace);
        Platform::URLOpener::setShared(m_opener);
        // The engine has read the window's types, as in a process that showed it before: the launch then
        // prepares the window on the clock alone.
        const QQmlComponent rootView(&ViewEngine::shared(),
                                     QUrl(QStringLiteral("qrc:/qt/qml/UI/MainWindow/RootView.qml")));
        // Starting from Regular makes a change to Accessory visible in the tests.
        m_workspace->setActivationPolicy(ActivationPolicy::Regular);
    }
    ~MainDelegateTest() override {
        // The window goes first, while the state it shows still exists. The platform fakes go
        // last, so anything that calls them during the reset still meets a fake.
        MainWindow::resetSharedForTesting();
        RunWorkflowRouter::setShared(nullptr);
        WorkflowsRouter::setShared(nullptr);
        resetSharedInstancesForTesting();
        DiagnosticsManager::resetSharedForTesting();
        Platform::URLOpener::setShared(nullptr);
        Platform::Workspace::setShared(nullptr);
        Platform::AppleEvents::setShared(nullptr);
    }

    // The name is put together from the bundle identifier, so a test can place text where the
    // export store keeps its data and read what is left there.
    static Platform::NamedPasteboard exportPasteboard() {
        return Platform::NamedPasteboard(AppDetails::bundleIdentifier().toStdString() + ".des.combo");
    }

    // Routers that record what reaches them: a run looks its workflow up (and finds none); a "workflows"
    // request asks for the export store.
    void installRecordingRouters() {
        ShortcutsWorkflowDependencies workflows;
        workflows.fetchWorkflowByID = [this](const QString& workflowID) -> std::optional<WorkflowRecord> {
            m_routed << QStringLiteral("run ") + workflowID;
            return std::nullopt;
        };
        workflows.fetchWorkflowByTitle = [](const QString&) { return std::optional<WorkflowRecord>(); };
        // The remaining callbacks only satisfy the router. No workflow is found, so no count or
        // opened URL is expected.
        workflows.countRun = [] {};
        workflows.openURL = [](const QUrl&) { return true; };
        const DockIconRule dockIcon([] { return false; }, [] { return false; });
        RunWorkflowRouter::setShared(std::make_shared<RunWorkflowRouter>(workflows, dockIcon));
        WorkflowsRouter::setShared(std::make_shared<WorkflowsRouter>(
            [this] {
                // The entry is written when the router asks for the store. A store is created only
                // if there is none yet, so the request also works in a test that did not launch
                // the delegate.
                m_routed << QStringLiteral("workflows");
                return DataExportStore::shared()
                           ? DataExportStore::shared()
                           : DataExportStore::create(AppDetails::bundleIdentifier(), {});
            },
            dockIcon));
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    std::shared_ptr<Platform::FakeWorkspace> m_workspace = std::make_shared<Platform::FakeWorkspace>();
    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    // Declared before m_delegate, so the capture is already running when the delegate is
    // constructed.
    Platform::UnifiedLog::LogCapture m_log;
    MainDelegate m_delegate;
    // Holds the requests in the order in which they reached the routers.
    QStringList m_routed;
};

} // namespace

TEST_F(MainDelegateTest, BeforeLaunchingFinishesStartsTheFoundationInOrderAndEmptiesAStaleExport) {
    // Text left over from an earlier run is put in place first. Creating the export store has to
    // remove it.
    ASSERT_TRUE(exportPasteboard().setString("{\"stale\":true}"));

    m_delegate.applicationWillFinishLaunching();

    // The log serves as the record of the order: the whole list is compared, so a step that moves,
    // disappears or is added fails the test.
    EXPECT_EQ(
        m_log.messages("MainDelegate"),
        (QStringList{QStringLiteral("Starting error reporting"), QStringLiteral("Setting up diagnostics"),
                     QStringLiteral("Creating the export store"), QStringLiteral("Migrating settings"),
                     QStringLiteral("Determining the Apple Events consent")}));
    ASSERT_NE(DataExportStore::shared(), nullptr);
    // No value means that the pasteboard holds no string at all, which differs from an empty
    // string.
    EXPECT_EQ(exportPasteboard().string(), std::nullopt);
    EXPECT_NE(DiagnosticsManager::shared(), nullptr);
    EXPECT_EQ(Platform::UserDefaults::standard()->stringForKey(UserDefaultsMigration::migrationKey),
              UserDefaultsMigration::migrationVersion);

    // Holding the old store keeps it alive, so a new one could not take its address and pass for
    // it in the comparison after the second call.
    const auto store = DataExportStore::shared();
    const auto* manager = DiagnosticsManager::shared().get();
    m_delegate.applicationWillFinishLaunching();
    EXPECT_EQ(DataExportStore::shared(), store) << "an existing export store is kept";
    EXPECT_EQ(DiagnosticsManager::shared().get(), manager);
}

TEST_F(MainDelegateTest, TheLaunchTaskOpensTheMainWindowWhereTheUserIsNeededBetweenItsPauses) {
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRow({1, QStringLiteral("Resize Images"), QStringLiteral("WF-1"), 0, std::nullopt});
    ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    // A missing permission opens the window even on a hidden launch, which would make the hidden
    // cases fail for the wrong reason.
    ASSERT_TRUE(AppState::shared().allPermissionsGranted());
    struct LaunchCase {
        const char* name;
        bool launchedHidden;
        // No value means that the setting was never stored. The "normal" case shows that this
        // counts as on.
        std::optional<bool> showWindowOnAppLaunch;
        bool hasTrayHost;
        bool legacyActionsLeft;
        // Whether the window is on screen after each pause of the launch, the last one ending it.
        std::vector<bool> shownAfterPause;
        ActivationPolicy expected;
    };
    // The length of each list is also the number of pauses. A normal launch has three, 0.75
    // seconds in all, with the window appearing after the second; a hidden one has two, and shows
    // the window after the first if there is no tray host, or after the second if legacy actions
    // are left.
    const LaunchCase cases[] = {
        {"hidden", true, std::nullopt, true, false, {false, false}, ActivationPolicy::Regular},
        {"normal", false, std::nullopt, true, false, {false, true, true}, ActivationPolicy::Regular},
        {"normal, window off", false, false, true, false, {false, false}, ActivationPolicy::Accessory},
        {"hidden, no tray host", true, std::nullopt, false, false, {true, true}, ActivationPolicy::Regular},
        {"hidden, legacy actions left",
         true,
         std::nullopt,
         true,
         true,
         {false, true},
         ActivationPolicy::Regular},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one process, and the one with the window off leaves both the policy and
        // the stored setting changed, so both are set anew for each case.
        m_workspace->setActivationPolicy(ActivationPolicy::Regular);
        if (c.showWindowOnAppLaunch) {
            Platform::UserDefaults::standard()->set(*c.showWindowOnAppLaunch,
                                                    MainDelegate::showWindowOnAppLaunchKey);
        } else {
            Platform::UserDefaults::standard()->removeObjectForKey(MainDelegate::showWindowOnAppLaunchKey);
        }
        // The first function answers whether there is a tray host. It refers to c, which outlives
        // the delegate made in this pass of the loop.
        MainDelegate delegate([&c] { return c.hasTrayHost; },
                              [] { permissionsSummaryForTesting().update(); });
        delegate.applicationDidFinishLaunching(c.launchedHidden);
        m_env.clock().runUntilIdle();
        // The list is set once the first tasks have run and before the clock moves, so the launch
        // finds it when it goes on after a pause.
        AppState::shared().setWorkflowsWithTaggerActions(
            c.legacyActionsLeft ? QList<TaggedWorkflow>{TaggedWorkflow{
                                      1, QStringLiteral("WF-1"), QStringLiteral("Resize Images"), {}, {}}}
                                : QList<TaggedWorkflow>{});
        EXPECT_FALSE(MainWindow::shared().isVisible()) << "nothing before the first pause";

        for (size_t pause = 0; pause < c.shownAfterPause.size(); ++pause) {
            // Checked before each pause, and once more the other way round after the last, so a
            // launch with too many or too few pauses fails.
            EXPECT_FALSE(delegate.launchTask().isFinished()) << "before pause " << pause;
            m_env.clock().advance(0.25);
            EXPECT_EQ(MainWindow::shared().isVisible(), c.shownAfterPause[pause]) << "after pause " << pause;
        }
        EXPECT_TRUE(delegate.launchTask().isFinished());
        // Only the case with the setting turned off ends as Accessory. A hidden launch stays
        // Regular although its window does not appear.
        EXPECT_EQ(m_workspace->activationPolicy(), c.expected);
        // Otherwise the next case would begin with a window that is already on screen.
        MainWindow::resetSharedForTesting();
    }
}

TEST_F(MainDelegateTest, WithoutTheGrantEvenAHiddenLaunchOpensTheMainWindowOnSetup) {
    // No library has been granted in this test, so a permission is missing although the launch
    // asks to stay hidden.
    m_delegate.applicationDidFinishLaunching(true);
    m_env.clock().runUntilIdle();
    m_env.clock().advance(0.25);
    EXPECT_TRUE(MainWindow::shared().isVisible());
    // The setup is shown on the home tab, so the window must not open on another one.
    EXPECT_EQ(AppState::shared().selectedTab(), RootViewTab::home);
    m_env.clock().advance(0.25);
    EXPECT_TRUE(m_delegate.launchTask().isFinished());
    // Without folder access the question fails, which the migration logs.
    EXPECT_EQ(m_log.messages("TaggerActionMigration")
                  .filter(QStringLiteral("Failed to check if migration needed"))
                  .size(),
              1);
}

TEST_F(MainDelegateTest, ReopenBringsAVisibleMainWindowForward) {
    // With a visible window the answer is yes and the policy stays Regular.
    MainWindow::shared().show();
    EXPECT_TRUE(m_delegate.applicationShouldHandleReopen());
    EXPECT_TRUE(MainWindow::shared().isVisible());
    EXPECT_EQ(m_workspace->activationPolicy(), ActivationPolicy::Regular);

    // This closes the underlying window itself. The next reopen has to notice that and must not
    // rely on the earlier call to show().
    MainWindow::shared().window()->close();
    EXPECT_FALSE(m_delegate.applicationShouldHandleReopen());
    EXPECT_EQ(m_workspace->activationPolicy(), ActivationPolicy::Accessory);
}

TEST_F(MainDelegateTest, LaunchingScansTheApplicationFoldersOnceOffTheMainThread) {
    std::atomic<int> scans = 0;
    // Written on the scanning thread and read here only after the scan's task is checked for being
    // finished.
    std::thread::id scanThread;
    // The catalogue is replaced before the launch that scans it. Its second source returns
    // nothing, so the editor can come only from the counted scan.
    InstalledAppCatalogue::setShared(std::make_shared<InstalledAppCatalogue>(
        [&] {
            ++scans;
            scanThread = std::this_thread::get_id();
            return QList<InstalledApp>{
                InstalledApp(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"))};
        },
        [] { return QList<InstalledApp>(); }));

    m_delegate.applicationDidFinishLaunching(true);
    m_env.clock().runUntilIdle();
    EXPECT_TRUE(m_delegate.applicationScan().isFinished());
    EXPECT_EQ(scans.load(), 1);
    EXPECT_NE(scanThread, std::this_thread::get_id());

    // The ID is written in capitals while the scan reported org.example.Editor, so the lookup has
    // to ignore case.
    const auto editor = InstalledAppCatalogue::shared()->installedApp(QStringLiteral("ORG.EXAMPLE.EDITOR"));
    EXPECT_EQ(editor ? editor->name() : QString(), QStringLiteral("Editor"));
    EXPECT_EQ(scans.load(), 1) << "the listing uses the scan made at launch";
    // The catalogue's scan function refers to local variables of this test, so it has to be
    // removed before they go out of scope.
    InstalledAppCatalogue::setShared(nullptr);
}

TEST_F(MainDelegateTest, URLsGoToTheRouterOfTheirExactHostAndARunIsNotHeldUpByAWorkflowsRequest) {
    installRecordingRouters();

    // Of the five URLs only the first two are routed. Run-Workflow differs in its capitals,
    // "other" has no router, and the last has no host because the two slashes are missing.
    m_delegate.open(
        {QStringLiteral("quillet://workflows?x-success=cb://x"),
         QStringLiteral("quillet://run-workflow?id=WF-1"), QStringLiteral("quillet://Run-Workflow?id=WF-2"),
         QStringLiteral("quillet://other?id=WF-3"), QStringLiteral("quillet:run-workflow?id=WF-4")});
    // The run is routed while open() is still working, although the workflows request stands
    // before it in the list. That request waits for the clock's next tasks.
    EXPECT_EQ(m_routed, QStringList{QStringLiteral("run WF-1")});
    m_env.clock().runUntilIdle();
    EXPECT_EQ(m_routed, (QStringList{QStringLiteral("run WF-1"), QStringLiteral("workflows")}));
}

TEST_F(MainDelegateTest, TerminationEmptiesTheExportAndWithoutAStoreDoesNothing) {
    // No export store exists yet, so this call has nothing to empty and only has to return
    // normally.
    m_delegate.applicationWillTerminate();

    DataExportStore::create(AppDetails::bundleIdentifier(), {});
    // The text is placed after the store is created, so it is the termination that has to remove
    // it.
    ASSERT_TRUE(exportPasteboard().setString("{\"apps\":[]}"));
    m_delegate.applicationWillTerminate();
    EXPECT_EQ(exportPasteboard().string(), std::nullopt);
}

TEST_F(MainDelegateTest, ReopenWithoutAVisibleWindowHidesTheDockIconAndAnswersNo) {
    // No window has been shown in this test, so the answer is no, and the policy changes from the
    // Regular set by the fixture to Accessory.
    EXPECT_FALSE(m_delegate.applicationShouldHandleReopen());
    EXPECT_EQ(m_workspace->activationPolicy(), ActivationPolicy::Accessory);
}
