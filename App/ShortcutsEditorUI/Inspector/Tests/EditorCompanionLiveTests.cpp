#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/System/Gui/LiveScreens.h"
#include "Platform/Workspace/LinuxWorkspace.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "TestSupport/PrivateSessionBus.h"
#include "TestSupport/TemporaryHome.h"

namespace {

constexpr int answerMilliseconds = 15000;

void writeDesktopEntry(const QString& id, const QByteArray& body) {
    const QString applications = TestSupport::currentHome().dataHome() + QStringLiteral("/applications");
    QDir().mkpath(applications);
    QFile file(applications + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + body);
}

// The X window of the process with this title, as xdotool finds it.
std::optional<xcb_window_t> windowNamed(const QString& title) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                   QLatin1Char('^') + title + QLatin1Char('$')});
    if (!xdotool.waitForFinished(answerMilliseconds) || xdotool.exitCode() != 0) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = xdotool.readAllStandardOutput().trimmed().split('\n');
    bool ok = false;
    const xcb_window_t window = lines.last().toUInt(&ok);
    return ok ? std::optional(window) : std::nullopt;
}

} // namespace

// The whole chain on a real display: the window manager's active window (played by the test), the
// desktop's accessibility bus on a private session bus, the stand-in Shortcuts editor's GTK window and
// the panel's Qt Quick window.
TEST(EditorCompanionLive, ThePanelFollowsTheEditorWindowInFront) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs a display (label x11)";
    X11TestWindows windows;
    ASSERT_TRUE(windows.isConnected());
    TestSupport::PrivateSessionBus bus({}, TestSupport::PrivateSessionBus::Services::alsoDesktop);
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    ASSERT_TRUE(bus.startAccessibilityBus(answerMilliseconds).isValid())
        << "the accessibility bus (at-spi2-core) did not start";

    const auto accessibility = std::make_shared<Platform::AtSpiAccessibility>(bus.connect());
    // As the user would: accessibility switched on when Quillet asks.
    accessibility->isProcessTrustedWithOptions(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility->isProcessTrusted(); }, answerMilliseconds));

    writeDesktopEntry(QStringLiteral("com.apple.shortcuts"),
                      "Name=Shortcuts\nExec=shortcuts-editor\nStartupWMClass=com.apple.shortcuts\n");
    writeDesktopEntry(QStringLiteral("org.Example.Viewer"), "Name=Viewer\nExec=example-viewer %F\n");

    const auto workspace = std::make_shared<Platform::LinuxWorkspace>();
    ShortcutsInspectorState state({std::make_shared<WorkspaceNotificationManager>(workspace),
                                   workspace,
                                   accessibility,
                                   std::make_shared<Platform::System::LiveScreens>(),
                                   {}});
    // Its look at the applications already running finds no editor yet.
    QCoreApplication::processEvents();
    ASSERT_EQ(state.status(), ShortcutsInspectorStatus::idle());

    QProcess editor;
    QProcessEnvironment environment = bus.environment();
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QStringLiteral(QUILLET_SHORTCUTS_EDITOR),
                 {QStringLiteral("--title"), QStringLiteral("Morning Routine"),
                  QStringLiteral("--workflow-id"), QStringLiteral("4A5E1F1C-7B1D-4C38-9B51-2D8C0E7A6F10")});
    ASSERT_TRUE(editor.waitForStarted());
    const auto editorWindow = windowNamed(QStringLiteral("Morning Routine"));
    ASSERT_TRUE(editorWindow.has_value());

    QProcess viewerProcess;
    viewerProcess.start(QStringLiteral("cat"), {});
    ASSERT_TRUE(viewerProcess.waitForStarted());
    const xcb_window_t viewer =
        windows.createWindow(viewerProcess.processId(), "org.Example.Viewer", "org.Example.Viewer");
    windows.setClientList({*editorWindow, viewer});

    windows.setActiveWindow(*editorWindow);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return state.existingPanelController() && state.existingPanelController()->panel()->isVisible();
        },
        answerMilliseconds))
        << "status " << state.status().description().toStdString();
    EXPECT_EQ(state.status(), ShortcutsInspectorStatus::monitoring());
    EXPECT_EQ(state.activeShortcutsWindowTitle(), QStringLiteral("Morning Routine"));
    EXPECT_EQ(state.activeShortcutsWindowIdentifier(),
              QStringLiteral("4A5E1F1C-7B1D-4C38-9B51-2D8C0E7A6F10"));
    // 24 points from the right edge and 48 from the top of the editor's screen.
    QQuickWindow* panel = state.existingPanelController()->panel();
    const QRect screen = panel->screen()->geometry();
    // As high as its content.
    const int height = qRound(panel->contentItem()->childItems().value(0)->implicitHeight());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return panel->geometry() == QRect(screen.right() + 1 - 280 - 24, screen.top() + 48, 280, height);
    })) << panel->geometry().x()
        << "," << panel->geometry().y() << " " << panel->geometry().width() << "x"
        << panel->geometry().height();
    EXPECT_TRUE(panel->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    windows.setActiveWindow(viewer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, answerMilliseconds));
    EXPECT_EQ(state.status(), ShortcutsInspectorStatus::idle());

    editor.closeWriteChannel();
    if (!editor.waitForFinished(answerMilliseconds)) {
        editor.kill();
        editor.waitForFinished();
    }
    viewerProcess.closeWriteChannel();
    viewerProcess.waitForFinished();
}
