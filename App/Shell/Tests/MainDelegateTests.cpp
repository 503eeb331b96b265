#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "DatabaseSetup/Migration/UserDefaultsMigration.h"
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
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "URLSchemeHandling/RunWorkflowRouter.h"
#include "URLSchemeHandling/WorkflowsRouter.h"

namespace {

using Platform::ActivationPolicy;

class MainDelegateTest : public ::testing::Test {
protected:
    MainDelegateTest() {
        Platform::AppleEvents::setShared(m_appleEvents);
        Platform::Workspace::setShared(m_workspace);
        Platform::URLOpener::setShared(m_opener);
        m_workspace->setActivationPolicy(ActivationPolicy::Regular);
    }
    ~MainDelegateTest() override {
        RunWorkflowRouter::setShared(nullptr);
        WorkflowsRouter::setShared(nullptr);
        resetSharedInstancesForTesting();
        DiagnosticsManager::resetSharedForTesting();
        Platform::URLOpener::setShared(nullptr);
        Platform::Workspace::setShared(nullptr);
        Platform::AppleEvents::setShared(nullptr);
    }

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
        workflows.countRun = [] {};
        workflows.openURL = [](const QUrl&) { return true; };
        const DockIconRule dockIcon([] { return false; }, [] { return false; });
        RunWorkflowRouter::setShared(std::make_shared<RunWorkflowRouter>(workflows, dockIcon));
        WorkflowsRouter::setShared(std::make_shared<WorkflowsRouter>(
            [this] {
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
    Platform::UnifiedLog::LogCapture m_log;
    MainDelegate m_delegate;
    QStringList m_routed;
};

} // namespace

TEST_F(MainDelegateTest, BeforeLaunchingFinishesStartsTheFoundationInOrderAndEmptiesAStaleExport) {
    ASSERT_TRUE(exportPasteboard().setString("{\"stale\":true}"));

    m_delegate.applicationWillFinishLaunching();

    EXPECT_EQ(
        m_log.messages("MainDelegate"),
        (QStringList{QStringLiteral("Starting error reporting"), QStringLiteral("Setting up diagnostics"),
                     QStringLiteral("Creating the export store"), QStringLiteral("Migrating settings"),
                     QStringLiteral("Determining the Apple Events consent")}));
    ASSERT_NE(DataExportStore::shared(), nullptr);
    EXPECT_EQ(exportPasteboard().string(), std::nullopt);
    EXPECT_NE(DiagnosticsManager::shared(), nullptr);
    EXPECT_EQ(Platform::UserDefaults::standard()->stringForKey(UserDefaultsMigration::migrationKey),
              UserDefaultsMigration::migrationVersion);

    const auto store = DataExportStore::shared();
    const auto* manager = DiagnosticsManager::shared().get();
    m_delegate.applicationWillFinishLaunching();
    EXPECT_EQ(DataExportStore::shared(), store) << "an existing export store is kept";
    EXPECT_EQ(DiagnosticsManager::shared().get(), manager);
}

TEST_F(MainDelegateTest, TheLaunchTaskPausesBetweenItsStepsAndHidesTheDockIconOnlyForANormalLaunch) {
    struct LaunchCase {
        bool launchedHidden;
        std::optional<bool> showWindowOnAppLaunch;
        ActivationPolicy expected;
        // A normal launch that would show the main window pauses once more before it.
        int pauses;
    };
    const std::vector<LaunchCase> cases{
        {false, false, ActivationPolicy::Accessory, 2}, {false, std::nullopt, ActivationPolicy::Regular, 3},
        {false, true, ActivationPolicy::Regular, 3},    {true, false, ActivationPolicy::Regular, 2},
        {true, true, ActivationPolicy::Regular, 2},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "hidden " << c.launchedHidden << ", setting "
                                        << (c.showWindowOnAppLaunch ? int(*c.showWindowOnAppLaunch) : -1));
        m_workspace->setActivationPolicy(ActivationPolicy::Regular);
        if (c.showWindowOnAppLaunch) {
            Platform::UserDefaults::standard()->set(*c.showWindowOnAppLaunch,
                                                    MainDelegate::showWindowOnAppLaunchKey);
        } else {
            Platform::UserDefaults::standard()->removeObjectForKey(MainDelegate::showWindowOnAppLaunchKey);
        }
        MainDelegate delegate;
        delegate.applicationDidFinishLaunching(c.launchedHidden);
        m_env.clock().runUntilIdle();
        EXPECT_FALSE(delegate.launchTask().isFinished());
        EXPECT_EQ(m_workspace->activationPolicy(), ActivationPolicy::Regular)
            << "nothing before the first pause";

        m_env.clock().advance(0.25);
        EXPECT_EQ(m_workspace->activationPolicy(), c.expected);
        for (int pause = 2; pause <= c.pauses; ++pause) {
            EXPECT_FALSE(delegate.launchTask().isFinished()) << "before pause " << pause;
            m_env.clock().advance(0.25);
        }
        EXPECT_TRUE(delegate.launchTask().isFinished());
    }
    // Without folder access the question fails, which the migration logs.
    EXPECT_EQ(m_log.messages("TaggerActionMigration")
                  .filter(QStringLiteral("Failed to check if migration needed"))
                  .size(),
              qsizetype(cases.size()))
        << "every launch asks whether the legacy migration is needed";
}

TEST_F(MainDelegateTest, LaunchingScansTheApplicationFoldersOnceOffTheMainThread) {
    std::atomic<int> scans = 0;
    std::thread::id scanThread;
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

    const auto editor = InstalledAppCatalogue::shared()->installedApp(QStringLiteral("ORG.EXAMPLE.EDITOR"));
    EXPECT_EQ(editor ? editor->name() : QString(), QStringLiteral("Editor"));
    EXPECT_EQ(scans.load(), 1) << "the listing uses the scan made at launch";
    InstalledAppCatalogue::setShared(nullptr);
}

TEST_F(MainDelegateTest, URLsGoToTheRouterOfTheirExactHostAndARunIsNotHeldUpByAWorkflowsRequest) {
    installRecordingRouters();

    m_delegate.open(
        {QStringLiteral("quillet://workflows?x-success=cb://x"),
         QStringLiteral("quillet://run-workflow?id=WF-1"), QStringLiteral("quillet://Run-Workflow?id=WF-2"),
         QStringLiteral("quillet://other?id=WF-3"), QStringLiteral("quillet:run-workflow?id=WF-4")});
    EXPECT_EQ(m_routed, QStringList{QStringLiteral("run WF-1")});
    m_env.clock().runUntilIdle();
    EXPECT_EQ(m_routed, (QStringList{QStringLiteral("run WF-1"), QStringLiteral("workflows")}));
}

TEST_F(MainDelegateTest, TerminationEmptiesTheExportAndWithoutAStoreDoesNothing) {
    m_delegate.applicationWillTerminate();

    DataExportStore::create(AppDetails::bundleIdentifier(), {});
    ASSERT_TRUE(exportPasteboard().setString("{\"apps\":[]}"));
    m_delegate.applicationWillTerminate();
    EXPECT_EQ(exportPasteboard().string(), std::nullopt);
}

TEST_F(MainDelegateTest, ReopenWithoutAVisibleWindowHidesTheDockIconAndAnswersNo) {
    EXPECT_FALSE(m_delegate.applicationShouldHandleReopen());
    EXPECT_EQ(m_workspace->activationPolicy(), ActivationPolicy::Accessory);
}
