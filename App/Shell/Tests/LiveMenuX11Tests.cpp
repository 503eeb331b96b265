/*
 * Runs the application inside the test process on a real X display, and compares its menu, written
 * out as lines of text, with the workflows tagged for the program in front. A test fills the
 * library, starts the application and only then adds tags, after which it waits for the expected
 * program to be seen as active. Window changes arrive in real time while the application's tasks
 * run on a test clock, so the waiting loops drive both. Each look at the menu asks the provider
 * for a new model.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/Workspace/Workspace.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Shell/LiveDependencies.h"
#include "Shell/Main.h"
#include "Shell/Tests/OtherProgram.h"
#include "State/AppState.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"
#include "UI/MenuBar/MenuBarMenu.h"
#include "UI/MenuBar/Testing/MenuModelLines.h"

using MenuBarTesting::choose;
using MenuBarTesting::menuLines;
using TestSupport::ShortcutsLibraryBuilder;

namespace {

// The application as started, on a real X display where other programs come to the front, over a granted
// sample library and a fake `shortcuts` tool.
class LiveMenuX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_windows.isConnected()) << "needs an X display";
        // This has to come before start(), which passes the shared Apple Events object to the
        // AppleScript runner.
        Platform::AppleEvents::setShared(std::make_shared<Platform::FakeAppleEvents>());
    }
    void TearDown() override {
        // The application goes first, while the shared objects it was built on still exist. The
        // platform objects are cleared last, so the next test does not meet the ones used here.
        m_main.reset();
        resetSharedInstancesForTesting();
        Platform::Workspace::setShared(nullptr);
        Platform::AppleEvents::setShared(nullptr);
    }

    void start() {
        auto dependencies = LiveDependencies::shortcutsWorkflow();
        // The other dependencies stay live, but workflows run through the fake tool or the fake
        // Apple Events. The runners are replaced before the menu and the application receive the
        // dependencies.
        dependencies.runners = std::make_shared<const WorkflowRunners>(
            CommandLineWorkflowRunner(m_tool.path()),
            AppleScriptWorkflowRunner(Platform::AppleEvents::shared()));
        m_menu = MenuBarMenu::liveProvider(dependencies);
        m_main = std::make_unique<Main>(dependencies, m_menu);
    }

    void tag(qint64 workflowPK, std::optional<QString> target,
             std::optional<QString> submenu = std::nullopt) {
        // Without a target the tag holds for every application, and without a submenu the workflow
        // is listed directly in its section.
        tagWorkflow(m_library, workflowPK, std::move(target), std::move(submenu));
    }

    // Runs the display's events and the tasks they start until the application in front is the one named.
    bool inFront(const QString& bundleID) {
        // qWaitFor handles the window events but does not run tasks on the test clock, so each
        // check first runs those that are due.
        return QTest::qWaitFor(
            [&] {
                m_env.clock().runUntilIdle();
                return WorkspaceNotificationManager::shared()->currentActiveApp().bundleID == bundleID;
            },
            10000);
    }

    X11TestWindows m_windows;
    TestSupport::ShortcutsTestEnvironment m_env;
    ShortcutsLibraryBuilder m_library;
    TestSupport::FakeCommandLineTool m_tool;
    Platform::StatusItem::MenuProvider m_menu;
    // Declared last, after the objects it works with. TearDown empties it before the members are
    // destroyed.
    std::unique_ptr<Main> m_main;
};

} // namespace

TEST_F(LiveMenuX11Test, TheMenuListsTheWorkflowsOfTheApplicationInFrontAndRunsTheChosenOne) {
    const qint64 a = m_library.addWorkflow(QStringLiteral("A"), {});
    const qint64 b = m_library.addWorkflow(QStringLiteral("B"), {});
    const qint64 c = m_library.addWorkflow(QStringLiteral("C"), {});
    const qint64 d = m_library.addWorkflow(QStringLiteral("D"), {});
    const qint64 everywhere = m_library.addWorkflow(QStringLiteral("Everywhere"), {});
    // The library and the access to it must be in place before the application starts.
    ASSERT_TRUE(publishGrantedLibrary(m_env, m_library));
    OtherProgram editor(m_windows, "org.example.editor", QStringLiteral("Editor"));
    OtherProgram viewer(m_windows, "org.example.viewer", QStringLiteral("Viewer"));
    m_windows.setActiveWindow(editor.window());

    start();
    m_env.clock().runUntilIdle();
    // If the access were missing, the menu would offer the setup in place of workflows and the
    // later comparisons would fail for another reason.
    ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());
    // B's submenu Tools is tagged before C's submenu Build, so the expected menu shows that
    // submenus follow their names and not the order of tagging.
    tag(a, QStringLiteral("org.example.editor"));
    tag(b, QStringLiteral("org.example.editor"), QStringLiteral("Tools"));
    tag(c, QStringLiteral("org.example.editor"), QStringLiteral("Build"));
    tag(d, QStringLiteral("org.example.editor"));
    tag(everywhere, std::nullopt);
    ASSERT_TRUE(inFront(QStringLiteral("org.example.editor")));

    // The always-available section ends with its own separator, which sets the hint apart.
    const QStringList commands{QStringLiteral("(Hint: Click workflow to run, Shift-click to edit)"),
                               QStringLiteral("---"),
                               QStringLiteral("Settings… [Ctrl+,]"),
                               QStringLiteral("Show window [Ctrl+0]"),
                               QStringLiteral("---"),
                               QStringLiteral("Quit %1 [Ctrl+Q]").arg(AppDetails::appName())};
    const QStringList always{QStringLiteral("[Always available workflows]"), QStringLiteral("  Everywhere"),
                             QStringLiteral("  ---")};
    // Submenus come before the workflows that have none, which is why C and B stand above A and D.
    EXPECT_EQ(menuLines(m_menu()),
              (QStringList{QStringLiteral("[Editor]"), QStringLiteral("  Build ▸"), QStringLiteral("    C"),
                           QStringLiteral("  Tools ▸"), QStringLiteral("    B"), QStringLiteral("  A"),
                           QStringLiteral("  D"), QStringLiteral("  ---")} +
               always + commands));

    // Choosing the entry only sets the run going. The tool's call appears once the tasks on the
    // clock have run, hence the wait.
    choose(m_menu(), QStringLiteral("A"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_env.clock().runUntilIdle();
            return m_tool.calls().size() == 1;
        },
        10000));
    // The tool is given the workflow's ID and not its title.
    EXPECT_EQ(m_tool.calls().front().arguments,
              (QStringList{QStringLiteral("run"), m_library.row(a).workflowID}));
    EXPECT_EQ(AppState::shared().shortcutsCallCount(), 1);

    // The second window was there from the start, so bringing it forward changes nothing but the
    // active application.
    m_windows.setActiveWindow(viewer.window());
    ASSERT_TRUE(inFront(QStringLiteral("org.example.viewer")));
    // With nothing tagged for the viewer, a placeholder fills its section and the separator after
    // it is not indented. The section for every application is unchanged.
    EXPECT_EQ(menuLines(m_menu()),
              (QStringList{QStringLiteral("[Viewer]"), QStringLiteral("  (No tagged workflows yet)"),
                           QStringLiteral("---")} +
               always + commands));
}

TEST_F(LiveMenuX11Test, WithoutTheGrantTheMenuOffersTheSetupAndNoHint) {
    // This writes the library but grants no access to it, unlike publishGrantedLibrary.
    m_env.writeLibrary(m_library);
    start();
    m_env.clock().runUntilIdle();
    // No workflow can be listed without the access, so the sections and the hint on clicking them
    // are absent, and the entry for the setup takes their place.
    EXPECT_EQ(
        menuLines(m_menu()),
        (QStringList{QStringLiteral("Finish %1 setup…").arg(AppDetails::appName()), QStringLiteral("---"),
                     QStringLiteral("Settings… [Ctrl+,]"), QStringLiteral("Show window [Ctrl+0]"),
                     QStringLiteral("---"), QStringLiteral("Quit %1 [Ctrl+Q]").arg(AppDetails::appName())}));
}
