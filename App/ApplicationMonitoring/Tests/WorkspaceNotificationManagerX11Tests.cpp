/*
 * Checks the manager against a real X display: a window is made active, and the manager has to
 * report the application of that window under its lower-cased identifier and the name from its
 * desktop entry. Unlike the tests with a fake workspace, this one waits on the real event loop.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Platform/Workspace/LinuxWorkspace.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "TestSupport/TemporaryHome.h"

TEST(WorkspaceNotificationManagerX11, FollowsTheWindowTheWindowManagerActivates) {
    X11TestWindows windows;
    ASSERT_TRUE(windows.isConnected()) << "this test needs an X display";

    const QString applications = TestSupport::currentHome().dataHome() + QStringLiteral("/applications");
    QDir().mkpath(applications);
    QFile desktopFile(applications + QStringLiteral("/org.Example.Editor.desktop"));
    ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
    desktopFile.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=example-editor %F\n");
    desktopFile.close();

    // The editor's process: any process of ours will do, as long as it lives while its window does.
    QProcess editorProcess;
    // Without arguments cat reads its standard input, so it lives until the write channel is
    // closed at the end.
    editorProcess.start(QStringLiteral("cat"), {});
    ASSERT_TRUE(editorProcess.waitForStarted());
    const xcb_window_t editor =
        windows.createWindow(editorProcess.processId(), "org.Example.Editor", "org.Example.Editor");
    windows.setClientList({editor});

    WorkspaceNotificationManager manager(std::make_shared<Platform::LinuxWorkspace>());
    // Makes sure that the wait below sees a change and not the initial value.
    ASSERT_NE(manager.currentActiveApp().bundleID, QStringLiteral("org.example.editor"));

    windows.setActiveWindow(editor);
    EXPECT_TRUE(QTest::qWaitFor(
        [&manager] { return manager.currentActiveApp().bundleID == QStringLiteral("org.example.editor"); }));
    EXPECT_EQ(manager.currentActiveApp().name, QStringLiteral("Editor"));

    editorProcess.closeWriteChannel();
    editorProcess.waitForFinished();
}
