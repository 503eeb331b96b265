/*
 * Runs LinuxWorkspace against a real X display, with the test playing the other programs and the
 * window manager. X11TestWindows creates windows that carry the pid of a helper process and sets
 * the root window's active window and client list; the workspace turns those changes into
 * notifications, which signal spies collect. The state present when the workspace is built is the
 * baseline, so tests set it first and change it afterwards. The last test looks the other way, at
 * how the activation policy reaches our own windows.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "Platform/Workspace/LinuxWorkspace.h"
#include "Platform/Workspace/Tests/DesktopFixtures.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "TestSupport/TemporaryHome.h"

using namespace Platform;
using namespace DesktopFixtures;

namespace {

// A process that stays alive while a test needs its pid: `cat` waiting on its input.
class HelperProcess {
public:
    // Waiting until cat has started means pid() names a running process by the time a window is
    // given it.
    explicit HelperProcess(const QProcessEnvironment& environment = QProcessEnvironment()) {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("cat"), {});
        m_process.waitForStarted();
    }
    // Closing its input makes cat reach the end of it and exit by itself; the wait then collects
    // the process before m_process is destroyed.
    ~HelperProcess() {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// Gives an empty string both for a notification without an application and for an application
// without an identifier, so either shows up as a failed comparison instead of a crash.
QString identifierOf(const QList<QVariant>& signalArguments) {
    const auto notification = signalArguments.first().value<WorkspaceNotification>();
    return notification.application ? notification.application->bundleIdentifier.value_or(QString())
                                    : QString();
}

// Installs two applications that are matched to windows in different ways. The editor's desktop
// file names its window class in StartupWMClass, since ExampleEditor does not resemble its
// identifier; the viewer has no such line, and its windows use the identifier itself as their
// class.
class LinuxWorkspaceX11 : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test works with an
        // unconnected m_windows.
        ASSERT_TRUE(m_windows.isConnected()) << "these tests need an X display";
        writeFile(
            userApplications() + QStringLiteral("/org.Example.Editor.desktop"),
            applicationEntry(QStringLiteral("Editor"), QStringLiteral("StartupWMClass=ExampleEditor\n")));
        writeFile(systemApplications() + QStringLiteral("/org.example.Viewer.desktop"),
                  applicationEntry(QStringLiteral("Viewer")));
    }

    X11TestWindows m_windows;
};

} // namespace

TEST_F(LinuxWorkspaceX11, KnowsTheFrontmostApplicationAndFollowsActivations) {
    HelperProcess editorProcess;
    HelperProcess viewerProcess;
    const xcb_window_t editor = m_windows.createWindow(editorProcess.pid(), "exampleeditor", "ExampleEditor");
    // The dialog has the editor's pid and class, so it is a second window of the same application.
    const xcb_window_t editorDialog =
        m_windows.createWindow(editorProcess.pid(), "exampleeditor", "ExampleEditor");
    const xcb_window_t viewer =
        m_windows.createWindow(viewerProcess.pid(), "org.example.Viewer", "org.example.Viewer");
    // Set before the workspace exists: the first frontmostApplication() must find it without
    // having seen a change.
    m_windows.setActiveWindow(editor);

    LinuxWorkspace workspace;
    const auto frontmost = workspace.frontmostApplication();
    ASSERT_TRUE(frontmost);
    EXPECT_EQ(frontmost->bundleIdentifier, QStringLiteral("org.Example.Editor"));
    EXPECT_EQ(frontmost->localizedName, QStringLiteral("Editor"));
    EXPECT_EQ(frontmost->processIdentifier, editorProcess.pid());

    QSignalSpy activated(&workspace, &Workspace::applicationActivated);
    QSignalSpy deactivated(&workspace, &Workspace::applicationDeactivated);
    m_windows.setActiveWindow(viewer);
    // Signals arrive through the event loop, which wait() runs.
    ASSERT_TRUE(activated.wait());
    EXPECT_EQ(identifierOf(activated.takeFirst()), QStringLiteral("org.example.Viewer"));
    // Checked without another wait: the editor's deactivation has to be delivered by the time the
    // wait for the viewer's activation returns.
    ASSERT_EQ(deactivated.count(), 1);
    EXPECT_EQ(identifierOf(deactivated.takeFirst()), QStringLiteral("org.Example.Editor"));

    // Another window of the application in front is no new activation; nor is a moment with nothing active
    // a deactivation: the window manager handing the focus over leaves the application in front.
    m_windows.setActiveWindow(editor);
    ASSERT_TRUE(activated.wait());
    EXPECT_EQ(identifierOf(activated.takeFirst()), QStringLiteral("org.Example.Editor"));
    ASSERT_EQ(deactivated.count(), 1);
    // Drops the viewer's deactivation, so the count further down covers only what follows from
    // here.
    deactivated.clear();
    m_windows.setActiveWindow(editorDialog);
    m_windows.setActiveWindow(XCB_WINDOW_NONE);
    // While no window is active the query answers nothing, although no deactivation may be
    // signalled for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.frontmostApplication(); }));
    m_windows.setActiveWindow(editor);
    // The next real window decides: the viewer's deactivates the editor, and nothing came before that.
    m_windows.setActiveWindow(XCB_WINDOW_NONE);
    m_windows.setActiveWindow(viewer);
    ASSERT_TRUE(activated.wait());
    // Had the dialog or the return to the editor counted as an activation, the editor would be
    // first in the spy and this comparison would fail.
    EXPECT_EQ(identifierOf(activated.takeFirst()), QStringLiteral("org.example.Viewer"));
    // Exactly one since the clear above: the two moments without an active window added none, and
    // only the switch to the viewer did.
    ASSERT_EQ(deactivated.count(), 1);
    EXPECT_EQ(identifierOf(deactivated.takeFirst()), QStringLiteral("org.Example.Editor"));
    EXPECT_TRUE(activated.isEmpty());
}

// The floating panel taking the keyboard leaves the editor in front; our own main window does not.
TEST_F(LinuxWorkspaceX11, OurToolWindowTakingTheKeyboardChangesNoApplicationInFront) {
    HelperProcess editorProcess;
    HelperProcess viewerProcess;
    const xcb_window_t editor = m_windows.createWindow(editorProcess.pid(), "exampleeditor", "ExampleEditor");
    const xcb_window_t viewer =
        m_windows.createWindow(viewerProcess.pid(), "org.example.Viewer", "org.example.Viewer");
    // Panel and main window share this process's pid and the same class, so the utility type set
    // on the panel is the only difference the workspace can go by.
    const qint64 ourPid = QCoreApplication::applicationPid();
    const xcb_window_t ourPanel = m_windows.createWindow(ourPid, "quillet", "Quillet");
    m_windows.setUtility(ourPanel);
    const xcb_window_t ourWindow = m_windows.createWindow(ourPid, "quillet", "Quillet");
    // The viewer is left out for now, so that adding it later produces a launch the test can wait
    // for.
    m_windows.setClientList({editor});
    m_windows.setActiveWindow(editor);

    LinuxWorkspace workspace;
    QSignalSpy activated(&workspace, &Workspace::applicationActivated);
    QSignalSpy deactivated(&workspace, &Workspace::applicationDeactivated);
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    // The viewer's launch is seen after the panel's activation: by then that was handled.
    m_windows.setActiveWindow(ourPanel);
    m_windows.setClientList({editor, viewer});
    ASSERT_TRUE(launched.wait());
    EXPECT_EQ(activated.count(), 0);
    EXPECT_EQ(deactivated.count(), 0);

    m_windows.setActiveWindow(viewer);
    ASSERT_TRUE(activated.wait());
    EXPECT_EQ(identifierOf(activated.takeFirst()), QStringLiteral("org.example.Viewer"));
    ASSERT_EQ(deactivated.count(), 1);
    // The editor is named although the panel was the active window just before, because the panel
    // never took its place in front.
    EXPECT_EQ(identifierOf(deactivated.takeFirst()), QStringLiteral("org.Example.Editor"));

    m_windows.setActiveWindow(ourWindow);
    ASSERT_TRUE(activated.wait());
    // Our window is recognised by its pid, as no desktop file was written for it; the whole
    // notification is needed for that instead of identifierOf().
    const auto notification = activated.takeFirst().first().value<WorkspaceNotification>();
    ASSERT_TRUE(notification.application);
    EXPECT_EQ(notification.application->processIdentifier, ourPid);
}

TEST_F(LinuxWorkspaceX11, ReportsLaunchesAndTerminationsFromTheClientList) {
    HelperProcess editorProcess;
    HelperProcess viewerProcess;
    const xcb_window_t editor = m_windows.createWindow(editorProcess.pid(), "exampleeditor", "ExampleEditor");
    const xcb_window_t viewer =
        m_windows.createWindow(viewerProcess.pid(), "org.example.Viewer", "org.example.Viewer");
    // A second window of the viewer's process, to show that launches are counted by application
    // and not by window.
    const xcb_window_t viewerSecond =
        m_windows.createWindow(viewerProcess.pid(), "org.example.Viewer", "org.example.Viewer");
    // Part of the baseline: the editor is already listed when the workspace is built, so it must
    // not be reported as launched later.
    m_windows.setClientList({editor});

    LinuxWorkspace workspace;
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);

    m_windows.setClientList({editor, viewer, viewerSecond});
    ASSERT_TRUE(launched.wait());
    // Two windows were added with one pid between them, which makes one launch.
    ASSERT_EQ(launched.count(), 1);
    EXPECT_EQ(identifierOf(launched.takeFirst()), QStringLiteral("org.example.Viewer"));

    // The editor loses its only window and the viewer one of its two. Only the editor counts as
    // terminated, though its helper process is still running: the window list decides, not the
    // process.
    m_windows.setClientList({viewer});
    ASSERT_TRUE(terminated.wait());
    ASSERT_EQ(terminated.count(), 1);
    EXPECT_EQ(identifierOf(terminated.takeFirst()), QStringLiteral("org.Example.Editor"));
    // The earlier launch was taken out of the spy, so zero means that the shorter list caused no
    // new one.
    EXPECT_EQ(launched.count(), 0);
}

TEST_F(LinuxWorkspaceX11, ListsRunningApplicationsWithTheirTaskbarPresence) {
    // The editor's window gets the class Ed, which matches no desktop file here. Its identifier
    // can therefore come only from this variable in the environment of its process.
    QProcessEnvironment launchedByDesktop;
    launchedByDesktop.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"),
                             userApplications() + QStringLiteral("/org.Example.Editor.desktop"));
    HelperProcess editorProcess(launchedByDesktop);
    HelperProcess agentProcess;
    const xcb_window_t editor = m_windows.createWindow(editorProcess.pid(), "ed", "Ed");
    const xcb_window_t agent = m_windows.createWindow(agentProcess.pid(), "agent", "Agent");
    m_windows.setSkipsTaskbar(agent);
    m_windows.setClientList({editor, agent});

    LinuxWorkspace workspace;
    const QList<RunningApplication> running = workspace.runningApplications();
    ASSERT_EQ(running.size(), 2);
    // The results follow the order of the client list, editor first.
    EXPECT_EQ(running[0].bundleIdentifier, QStringLiteral("org.Example.Editor"));
    EXPECT_EQ(running[0].activationPolicy, ActivationPolicy::Regular);
    // No desktop file fits the agent, so its identifier falls back to the program its pid runs,
    // cat, and its name to the window class.
    EXPECT_EQ(running[1].bundleIdentifier, QStringLiteral("cat"));
    EXPECT_EQ(running[1].localizedName, QStringLiteral("Agent"));
    EXPECT_EQ(running[1].activationPolicy, ActivationPolicy::Accessory);
}

TEST_F(LinuxWorkspaceX11, KeepsOurWindowsOutOfTheTaskbarWhileAnAccessory) {
    // Only on the xcb platform is winId() an X window id that m_windows can look up.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    LinuxWorkspace workspace;
    QCoreApplication::processEvents();

    QWindow existing;
    // Created but never shown, so the window is unmapped and its state property can be changed
    // directly, with no window manager involved.
    existing.create();
    const auto existingId = static_cast<xcb_window_t>(existing.winId());
    EXPECT_FALSE(m_windows.skipsTaskbar(existingId));

    workspace.setActivationPolicy(ActivationPolicy::Accessory);
    EXPECT_EQ(workspace.activationPolicy(), ActivationPolicy::Accessory);
    EXPECT_TRUE(m_windows.skipsTaskbar(existingId));

    // Created while the policy is already Accessory: a new window has to take the choice on
    // without another call.
    QWindow later;
    later.create();
    EXPECT_TRUE(m_windows.skipsTaskbar(static_cast<xcb_window_t>(later.winId())));
    QWindow popup;
    popup.setFlags(Qt::Popup);
    popup.create();
    // Popups have no place in the task bar to begin with, so the policy leaves their state alone.
    EXPECT_FALSE(m_windows.skipsTaskbar(static_cast<xcb_window_t>(popup.winId())));

    // A window on screen belongs to the window manager, which is asked instead.
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    m_windows.actAsWindowManager();
    workspace.setActivationPolicy(ActivationPolicy::Regular);
    // False means that the request removes the skip-taskbar state; the request after the switch
    // back to Accessory is true and adds it.
    EXPECT_EQ(m_windows.nextSkipTaskbarRequest(static_cast<xcb_window_t>(later.winId())), false);
    // The same change takes both ways at once: a request for the mapped window, and a direct
    // property change for this unmapped one.
    EXPECT_FALSE(m_windows.skipsTaskbar(existingId));
    workspace.setActivationPolicy(ActivationPolicy::Accessory);
    EXPECT_EQ(m_windows.nextSkipTaskbarRequest(static_cast<xcb_window_t>(later.winId())), true);
    m_windows.release();
}
