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
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelController.h"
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

// The whole chain on a real display: the window manager's active window (played by the test), the
// desktop's accessibility bus on a private session bus, stand-in Shortcuts editors' GTK windows and the
// panel's Qt Quick window.
class EditorCompanionLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs a display (label x11)";
        ASSERT_TRUE(m_windows.isConnected());
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        ASSERT_TRUE(m_bus.startAccessibilityBus(answerMilliseconds).isValid())
            << "the accessibility bus (at-spi2-core) did not start";
        m_accessibility = std::make_shared<Platform::AtSpiAccessibility>(m_bus.connect());
        // As the user would: accessibility switched on when Quillet asks.
        m_accessibility->isProcessTrustedWithOptions(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_accessibility->isProcessTrusted(); }, answerMilliseconds));

        writeDesktopEntry(QStringLiteral("com.apple.shortcuts"),
                          "Name=Shortcuts\nExec=shortcuts-editor\nStartupWMClass=com.apple.shortcuts\n");
        writeDesktopEntry(QStringLiteral("org.Example.Viewer"), "Name=Viewer\nExec=example-viewer %F\n");
        m_viewerProcess.start(QStringLiteral("cat"), {});
        ASSERT_TRUE(m_viewerProcess.waitForStarted());
        m_viewer =
            m_windows.createWindow(m_viewerProcess.processId(), "org.Example.Viewer", "org.Example.Viewer");

        const auto workspace = std::make_shared<Platform::LinuxWorkspace>();
        const auto screens = std::make_shared<Platform::System::LiveScreens>();
        m_state = std::make_unique<ShortcutsInspectorState>(ShortcutsInspectorState::Dependencies{
            std::make_shared<WorkspaceNotificationManager>(workspace),
            workspace,
            m_accessibility,
            screens,
            {},
            [screens](EditorPanel::Host host) -> std::unique_ptr<EditorPanel> {
                return std::make_unique<FloatingPanelController>(FloatingPanelController::Dependencies{
                    screens, host.position, host.setPosition, host.editorWindow, {}, host.keyboardTaken});
            }});
        // Its look at the applications already running finds no editor yet.
        QCoreApplication::processEvents();
        ASSERT_EQ(m_state->status(), ShortcutsInspectorStatus::idle());
    }

    void TearDown() override {
        m_state.reset();
        for (QProcess* editor : {&m_editor, &m_secondEditor}) {
            editor->closeWriteChannel();
            if (editor->state() != QProcess::NotRunning && !editor->waitForFinished(answerMilliseconds)) {
                editor->kill();
                editor->waitForFinished();
            }
        }
        m_viewerProcess.closeWriteChannel();
        m_viewerProcess.waitForFinished();
    }

    // Starts a stand-in editor showing the workflow and answers its window.
    std::optional<xcb_window_t> startEditor(QProcess& editor, const QString& title,
                                            const QString& workflowID) {
        QProcessEnvironment environment = m_bus.environment();
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QStringLiteral(QUILLET_SHORTCUTS_EDITOR),
                     {QStringLiteral("--title"), title, QStringLiteral("--workflow-id"), workflowID});
        if (!editor.waitForStarted()) {
            return std::nullopt;
        }
        return windowNamed(title);
    }

    const FloatingPanelController* existingPanelController() const {
        return dynamic_cast<const FloatingPanelController*>(m_state->existingPanel());
    }
    bool panelVisible() const {
        return existingPanelController() && existingPanelController()->panel()->isVisible();
    }
    bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, answerMilliseconds);
    }

    X11TestWindows m_windows;
    TestSupport::PrivateSessionBus m_bus{{}, TestSupport::PrivateSessionBus::Services::alsoDesktop};
    std::shared_ptr<Platform::AtSpiAccessibility> m_accessibility;
    QProcess m_viewerProcess;
    xcb_window_t m_viewer = XCB_WINDOW_NONE;
    QProcess m_editor;
    QProcess m_secondEditor;
    std::unique_ptr<ShortcutsInspectorState> m_state;
};

const QString morningID = QStringLiteral("4A5E1F1C-7B1D-4C38-9B51-2D8C0E7A6F10");
const QString eveningID = QStringLiteral("9C2B1E77-0D4A-4E1B-8F3C-5A6B7C8D9E01");

} // namespace

TEST_F(EditorCompanionLiveTest, ThePanelFollowsTheEditorWindowInFront) {
    const auto editorWindow = startEditor(m_editor, QStringLiteral("Morning Routine"), morningID);
    ASSERT_TRUE(editorWindow.has_value());
    m_windows.setClientList({*editorWindow, m_viewer});

    m_windows.setActiveWindow(*editorWindow);
    ASSERT_TRUE(waitFor([&] { return panelVisible(); }))
        << "status " << m_state->status().description().toStdString();
    EXPECT_EQ(m_state->status(), ShortcutsInspectorStatus::monitoring());
    EXPECT_EQ(m_state->activeShortcutsWindowTitle(), QStringLiteral("Morning Routine"));
    EXPECT_EQ(m_state->activeShortcutsWindowIdentifier(), morningID);
    // 24 points from the right edge and 48 from the top of the editor's screen.
    QQuickWindow* panel = existingPanelController()->panel();
    const QRect screen = panel->screen()->geometry();
    // As high as its content.
    const int height = qRound(panel->contentItem()->childItems().value(0)->implicitHeight());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return panel->geometry() == QRect(screen.right() + 1 - 280 - 24, screen.top() + 48, 280, height);
    })) << panel->geometry().x()
        << "," << panel->geometry().y() << " " << panel->geometry().width() << "x"
        << panel->geometry().height();
    EXPECT_TRUE(panel->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    m_windows.setActiveWindow(m_viewer);
    EXPECT_TRUE(waitFor([&] { return !panel->isVisible(); }));
    EXPECT_EQ(m_state->status(), ShortcutsInspectorStatus::idle());
}

// The editor shows another workflow: its title changes at once, its identifier 300 ms later, and the
// accessibility bus tells nobody of the identifier. A write asked for as soon as the title shows learns
// the new workflow, and the panel gets there on its own.
TEST_F(EditorCompanionLiveTest, AnIdentifierThatFollowsTheTitleLaterIsWhatAWriteLearnsAndWhatThePanelShows) {
    const auto editorWindow = startEditor(m_editor, QStringLiteral("Morning Routine"), morningID);
    ASSERT_TRUE(editorWindow.has_value());
    m_windows.setClientList({*editorWindow, m_viewer});
    m_windows.setActiveWindow(*editorWindow);
    ASSERT_TRUE(
        waitFor([&] { return panelVisible() && m_state->activeShortcutsWindowIdentifier() == morningID; }));

    m_editor.write((QStringLiteral("open ") + eveningID + QStringLiteral(" Evening Routine\n")).toUtf8());
    ASSERT_TRUE(
        waitFor([&] { return m_state->activeShortcutsWindowTitle() == QStringLiteral("Evening Routine"); }));
    const Concurrency::Task<std::optional<QString>> reread = m_state->rereadActiveWorkflowIdentifier();
    ASSERT_TRUE(waitFor([&] { return reread.isFinished(); }));
    EXPECT_EQ(reread.value(), eveningID);

    // Without a write: the identifier alone reaches the panel.
    m_editor.write((QStringLiteral("id ") + morningID + QStringLiteral("\n")).toUtf8());
    EXPECT_TRUE(waitFor([&] { return m_state->activeShortcutsWindowIdentifier() == morningID; }));
    EXPECT_EQ(m_state->activeShortcutsWindowTitle(), QStringLiteral("Evening Routine"));
    EXPECT_TRUE(panelVisible());
}

// Two programs with the Shortcuts app's identity: the one in front is followed, and when it quits the
// other, brought to the front, gets the panel at once.
TEST_F(EditorCompanionLiveTest, ASecondEditorProcessIsFollowedAndKeepsThePanelWhenTheFirstQuits) {
    const auto first = startEditor(m_editor, QStringLiteral("Morning Routine"), morningID);
    ASSERT_TRUE(first.has_value());
    const auto second = startEditor(m_secondEditor, QStringLiteral("Evening Routine"), eveningID);
    ASSERT_TRUE(second.has_value());
    m_windows.setClientList({*first, *second, m_viewer});

    // Without a window manager the editors take the keyboard focus themselves, as their window being
    // the active one tells over the accessibility bus.
    m_editor.write("present\n");
    m_windows.setActiveWindow(*first);
    ASSERT_TRUE(
        waitFor([&] { return panelVisible() && m_state->activeShortcutsWindowIdentifier() == morningID; }));
    m_secondEditor.write("present\n");
    m_windows.setActiveWindow(*second);
    ASSERT_TRUE(
        waitFor([&] { return panelVisible() && m_state->activeShortcutsWindowIdentifier() == eveningID; }));
    ASSERT_NE(m_state->shortcutsAppInspector(), nullptr);
    EXPECT_EQ(m_state->shortcutsAppInspector()->app().processIdentifier, m_secondEditor.processId());

    // The second quits; the window manager brings the first to the front.
    m_secondEditor.write("quit\n");
    ASSERT_TRUE(m_secondEditor.waitForFinished(answerMilliseconds));
    m_windows.setClientList({*first, m_viewer});
    m_editor.write("present\n");
    m_windows.setActiveWindow(*first);
    EXPECT_TRUE(waitFor([&] {
        return panelVisible() && m_state->activeShortcutsWindowIdentifier() == morningID &&
               m_state->shortcutsAppInspector() &&
               m_state->shortcutsAppInspector()->app().processIdentifier == m_editor.processId();
    })) << "status "
        << m_state->status().description().toStdString();
    EXPECT_EQ(m_state->status(), ShortcutsInspectorStatus::monitoring());
}
