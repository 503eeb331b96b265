#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DesktopUI/Qml/PopupMenu.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/Workspace/Workspace.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "Shell/LiveDependencies.h"
#include "Shell/Main.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelController.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelModel.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/PrivateSessionBus.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"
#include "TestSupport/WindowManager.h"
#include "UI/MenuBar/MenuBarMenu.h"
#include "UI/MenuBar/Testing/MenuModelLines.h"

using namespace Qt::StringLiterals;
using MenuBarTesting::menuLines;

namespace {

constexpr int answerMilliseconds = 20000;

void writeDesktopEntry(const QString& id, const QByteArray& body) {
    const QString applications = TestSupport::currentHome().dataHome() + u"/applications"_s;
    QDir().mkpath(applications);
    QFile file(applications + u'/' + id + u".desktop"_s);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("[Desktop Entry]\nType=Application\n" + body);
    }
}

// The X window whose title is exactly this, as xdotool finds it.
std::optional<xcb_window_t> windowNamed(const QString& title) {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"search"_s, u"--sync"_s, u"--name"_s, u'^' + title + u'$'});
    if (!xdotool.waitForFinished(answerMilliseconds) || xdotool.exitCode() != 0) {
        return std::nullopt;
    }
    bool ok = false;
    const xcb_window_t window = xdotool.readAllStandardOutput().trimmed().split('\n').last().toUInt(&ok);
    return ok ? std::optional(window) : std::nullopt;
}

QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    if (!root) {
        return nullptr;
    }
    if (root->objectName() == objectName && root->isVisible()) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

// The X window that holds the keyboard.
std::optional<xcb_window_t> focusedWindow() {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"getwindowfocus"_s});
    if (!xdotool.waitForFinished(answerMilliseconds) || xdotool.exitCode() != 0) {
        return std::nullopt;
    }
    bool ok = false;
    const xcb_window_t window = xdotool.readAllStandardOutput().trimmed().toUInt(&ok);
    return ok ? std::optional(window) : std::nullopt;
}

// Runs xdotool: pointer and keys as the X server delivers them, to the window under the pointer or the one
// that holds the keyboard, as a user's hands do.
bool xdotool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, arguments);
    return xdotool.waitForFinished(answerMilliseconds) && xdotool.exitCode() == 0;
}

// A press and release of the first button at a point of an X window. The server takes the move before the
// press, as both come over one connection; xdotool's wait for the move lasts until it gives up where the
// pointer already is.
bool clickAt(WId window, QPoint point) {
    return xdotool({u"mousemove"_s, u"--window"_s, QString::number(window), QString::number(point.x()),
                    QString::number(point.y()), u"click"_s, u"1"_s});
}

// The panel shows its content as laid out now: grabbing a frame polishes every item, so the layouts are
// final, and the window is as tall as the content.
bool waitForLayout(QQuickWindow* window) {
    const QQuickItem* content = window->contentItem()->childItems().value(0);
    return content && QTest::qWaitFor(
                          [&] {
                              window->grabWindow();
                              return window->height() == qRound(content->implicitHeight());
                          },
                          answerMilliseconds);
}

// The pointer at the item's centre, in the panel, where the user sees it, then the given button actions.
bool pointAt(QQuickItem* item, const QStringList& actions) {
    if (!item || !waitForLayout(item->window())) {
        return false;
    }
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    return xdotool(QStringList{u"mousemove"_s, u"--window"_s, QString::number(item->window()->winId()),
                               QString::number(centre.x()), QString::number(centre.y())} +
                   actions);
}

bool click(QQuickItem* item) {
    return pointAt(item, {u"click"_s, u"1"_s});
}

// The application as started, on a real X display with the desktop's accessibility bus on a private session
// bus, the stand-in Shortcuts editor showing a workflow of the granted sample library, and another program
// to tag it for.
class PanelTaggingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_windows.isConnected()) << "needs an X display";
        ASSERT_TRUE(m_windowManager.isRunning())
            << "openbox did not start: " << m_windowManager.output().constData();
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        ASSERT_TRUE(m_bus.startAccessibilityBus(answerMilliseconds).isValid())
            << "the accessibility bus (at-spi2-core) did not start";
        auto accessibility = std::make_shared<Platform::AtSpiAccessibility>(m_bus.connect());
        accessibility->isProcessTrustedWithOptions(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility->isProcessTrusted(); }, answerMilliseconds));
        Platform::Accessibility::setShared(accessibility);
        Platform::AppleEvents::setShared(std::make_shared<Platform::FakeAppleEvents>());
    }

    void TearDown() override {
        if (m_editor.state() != QProcess::NotRunning) {
            m_editor.closeWriteChannel();
            m_editor.terminate();
            m_editor.waitForFinished();
        }
        m_main.reset();
        resetSharedInstancesForTesting();
        Platform::Workspace::setShared(nullptr);
        Platform::AppleEvents::setShared(nullptr);
        Platform::Accessibility::setShared(nullptr);
    }

    void start() {
        auto dependencies = LiveDependencies::shortcutsWorkflow();
        dependencies.runners = std::make_shared<const WorkflowRunners>(
            CommandLineWorkflowRunner(m_tool.path()),
            AppleScriptWorkflowRunner(Platform::AppleEvents::shared()));
        m_menu = MenuBarMenu::liveProvider(dependencies);
        m_main = std::make_unique<Main>(dependencies, m_menu);
        LiveDependencies::exportStore();
    }

    void startEditor(const QString& title, const QString& workflowID) {
        QProcessEnvironment environment = m_bus.environment();
        environment.insert(u"GDK_BACKEND"_s, u"x11"_s);
        m_editor.setProcessEnvironment(environment);
        m_editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_editor.start(QStringLiteral(QUILLET_SHORTCUTS_EDITOR),
                       {u"--title"_s, title, u"--workflow-id"_s, workflowID});
        ASSERT_TRUE(m_editor.waitForStarted());
    }

    // Brought to the front by the window manager, as a click on its task bar entry does.
    static bool activate(xcb_window_t window) {
        return xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(window)});
    }

    // The panel the application's maker made, once the editor companion has made it.
    static const FloatingPanelController* existingPanelController(const ShortcutsInspectorState& state) {
        return dynamic_cast<const FloatingPanelController*>(state.existingPanel());
    }

    // The panel on screen with a loaded tag editor, or nothing yet.
    static FloatingPanelModel* loadedPanel(const ShortcutsInspectorState& state) {
        const FloatingPanelController* controller = existingPanelController(state);
        if (!controller || !controller->panel()->isVisible()) {
            return nullptr;
        }
        QQuickItem* content = controller->panel()->contentItem()->childItems().value(0);
        auto* panel = content
                          ? qobject_cast<FloatingPanelModel*>(content->property("model").value<QObject*>())
                          : nullptr;
        const bool loaded = panel && panel->showsWorkflowSection() &&
                            !panel->workflowTagging()->isLoading() &&
                            !panel->workflowTagging()->availableApps().isEmpty();
        return loaded ? panel : nullptr;
    }

    // Runs the display's events and the tasks they start until the condition holds.
    bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(
            [&] {
                m_env.clock().advance(0.1);
                return condition();
            },
            answerMilliseconds);
    }

    TestSupport::WindowManager m_windowManager;
    X11TestWindows m_windows;
    TestSupport::PrivateSessionBus m_bus{{}, TestSupport::PrivateSessionBus::Services::alsoDesktop};
    TestSupport::ShortcutsTestEnvironment m_env;
    TestSupport::ShortcutsLibraryBuilder m_library;
    TestSupport::FakeCommandLineTool m_tool;
    Platform::StatusItem::MenuProvider m_menu;
    std::unique_ptr<Main> m_main;
    QProcess m_editor;
};

} // namespace

// A user beside the editor under a window manager, with the pointer and the keyboard only: the panel never
// takes the keyboard from the editor, until a click into its field; Save, Escape and a click into the editor
// give it back, and the field the user typed into stays the same field throughout.
TEST_F(PanelTaggingEndToEndTest, ATagTypedInThePanelPutsTheWorkflowInThatApplicationsMenuAndTheExport) {
    const qint64 morning = m_library.addWorkflow(u"Morning Routine"_s, {});
    ASSERT_TRUE(publishGrantedLibrary(m_env, m_library));
    const QString workflowID = m_library.row(morning).workflowID;
    writeDesktopEntry(u"com.apple.shortcuts"_s,
                      "Name=Shortcuts\nExec=shortcuts-editor\nStartupWMClass=com.apple.shortcuts\n");
    writeDesktopEntry(u"org.example.notes"_s, "Name=Notes\nExec=true\n");
    const QString longName = u"Field Notes for the Quarterly Planning of Every Team in the Building"_s;
    writeDesktopEntry(u"org.example.planning"_s, "Name=" + longName.toUtf8() + "\nExec=true\n");
    QProcess notesProcess;
    notesProcess.start(u"cat"_s, {});
    ASSERT_TRUE(notesProcess.waitForStarted());
    const xcb_window_t notes = m_windows.createWindow(notesProcess.processId(), "org.example.notes", "Notes");

    start();
    m_env.clock().runUntilIdle();
    ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());
    ShortcutsInspectorState& state = ShortcutsInspectorState::shared();

    startEditor(u"Morning Routine"_s, workflowID);
    const auto editorWindow = windowNamed(u"Morning Routine"_s);
    ASSERT_TRUE(editorWindow.has_value());
    ASSERT_TRUE(activate(*editorWindow));

    // The panel shows the edited workflow's tag editor, loaded: no tag yet, the applications to choose from.
    FloatingPanelModel* panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = loadedPanel(state)) != nullptr; }))
        << "status " << state.status().description().toStdString();
    EXPECT_EQ(panel->workflowID(), workflowID);
    EXPECT_EQ(panel->displayTitle(), u"Morning Routine"_s);
    QQuickWindow* window = existingPanelController(state)->panel();
    QQuickItem* content = window->contentItem()->childItems().value(0);
    // On screen, the window grows to its content.
    ASSERT_TRUE(waitFor([&] { return window->isExposed(); }));
    EXPECT_TRUE(waitFor([&] {
        return content->implicitHeight() > 100 && window->height() == qRound(content->implicitHeight());
    })) << window->height()
        << " for " << content->implicitHeight();
    EXPECT_TRUE(findItem(content, u"emptyText"_s) != nullptr) << "No app yet";

    // Shown, and clicked on its buttons, the panel leaves the keyboard with the editor.
    const FloatingPanelController* controller = existingPanelController(state);
    const auto editorHasKeyboard = [&] {
        return !controller->hasKeyboard() && !window->isActive() && focusedWindow() == editorWindow;
    };
    const auto panelHasKeyboard = [&] { return controller->hasKeyboard() && window->isActive(); };
    EXPECT_TRUE(waitFor(editorHasKeyboard)) << "the panel took the keyboard when it appeared";
    QQuickItem* addButton = findItem(content, u"addButton"_s);
    ASSERT_NE(addButton, nullptr);
    ASSERT_TRUE(click(addButton));
    ASSERT_TRUE(waitFor([&] { return panel->workflowTagging()->isAddingNewTag(); }));
    EXPECT_TRUE(waitFor(editorHasKeyboard)) << "a click on a button took the keyboard";

    // A click into the field takes the keyboard; typed keys go into it.
    QPointer<QQuickItem> field;
    ASSERT_TRUE(waitFor([&] { return (field = findItem(content, u"submenuField"_s)) != nullptr; }));
    ASSERT_TRUE(click(field));
    ASSERT_TRUE(waitFor(panelHasKeyboard)) << "a click into the field did not take the keyboard";
    ASSERT_TRUE(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"Work"_s}));
    EXPECT_TRUE(waitFor([&] { return panel->workflowTagging()->submenuText() == u"Work"_s; }))
        << panel->workflowTagging()->submenuText().toStdString();
    ASSERT_TRUE(field) << "the field was made anew while the user typed";

    // The chooser's list opens as a window of its own, wider than the panel, with the long name whole; the
    // user picks Notes in it, and the panel still has the keyboard for the rest of the form.
    QQuickItem* chooser = nullptr;
    ASSERT_TRUE(waitFor([&] { return (chooser = findItem(content, u"targetAppMenu"_s)) != nullptr; }));
    ASSERT_TRUE(click(chooser));
    auto* list = chooser->findChild<PopupMenu*>(u"targetAppMenuItems"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return list->menu() && list->menu()->isVisible(); }))
        << "the list did not open";
    QMenu* menu = list->menu();
    QAction* notesEntry = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == u"Notes"_s) {
            notesEntry = action;
        }
    }
    ASSERT_NE(notesEntry, nullptr) << "Notes is offered";
    EXPECT_GT(menu->width(), window->width());
    EXPECT_GE(menu->width(), menu->fontMetrics().horizontalAdvance(longName));
    ASSERT_TRUE(clickAt(menu->winId(), menu->actionGeometry(notesEntry).center()));
    ASSERT_TRUE(waitFor([&] { return panel->workflowTagging()->selectedAppName() == u"Notes"_s; }));
    EXPECT_TRUE(waitFor(panelHasKeyboard)) << "the chooser gave the keyboard away";

    // Save stores the tag with its submenu and gives the keyboard back to the editor. Held down, it leaves
    // the keyboard with the panel: handing it back would deactivate the panel under the held button, which
    // cancels the press, and the release would save nothing.
    QQuickItem* save = findItem(content, u"saveButton"_s);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(pointAt(save, {u"mousedown"_s, u"1"_s}));
    ASSERT_TRUE(waitFor([&] { return save->property("pressed").toBool(); })) << "the press did not arrive";
    EXPECT_TRUE(panelHasKeyboard()) << "pressing Save gave the keyboard away";
    ASSERT_TRUE(xdotool({u"mouseup"_s, u"1"_s}));
    ASSERT_TRUE(waitFor([&] {
        return !panel->workflowTagging()->isAddingNewTag() && panel->workflowTagging()->tags()->count() == 1;
    })) << panel->workflowTagging()->errorMessage().toStdString();
    EXPECT_FALSE(panel->workflowTagging()->hasError());
    EXPECT_TRUE(QuilletDB::shared().workflowTagExists(workflowID, u"org.example.notes"_s, u"Work"_s));
    EXPECT_TRUE(waitFor(editorHasKeyboard)) << "saving gives the keyboard back to the editor";

    // A second tag, for every application: Escape gives the keyboard back with the text kept, a second click
    // into the field takes it again and the typing goes on where it ended.
    ASSERT_TRUE(click(findItem(content, u"addButton"_s)));
    ASSERT_TRUE(waitFor([&] { return (field = findItem(content, u"submenuField"_s)) != nullptr; }));
    EXPECT_FALSE(panel->workflowTagging()->hasSelectedApp());
    ASSERT_TRUE(click(field));
    ASSERT_TRUE(waitFor(panelHasKeyboard));
    ASSERT_TRUE(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"Daily"_s}));
    EXPECT_TRUE(waitFor([&] { return panel->workflowTagging()->submenuText() == u"Daily"_s; }))
        << panel->workflowTagging()->submenuText().toStdString();
    ASSERT_TRUE(xdotool({u"key"_s, u"Escape"_s}));
    EXPECT_TRUE(waitFor(editorHasKeyboard)) << "Escape gives the keyboard back to the editor";
    EXPECT_EQ(panel->workflowTagging()->submenuText(), u"Daily"_s);
    EXPECT_TRUE(panel->workflowTagging()->isAddingNewTag());

    ASSERT_TRUE(field) << "the field went while the editor had the keyboard";
    ASSERT_TRUE(click(field));
    ASSERT_TRUE(waitFor(panelHasKeyboard)) << "a second click takes the keyboard again";
    ASSERT_TRUE(xdotool({u"key"_s, u"End"_s}));
    ASSERT_TRUE(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u" Tools"_s}));
    EXPECT_TRUE(waitFor([&] { return panel->workflowTagging()->submenuText() == u"Daily Tools"_s; }))
        << panel->workflowTagging()->submenuText().toStdString();

    // The user clicks into the editor: it has the keyboard; the field keeps the panel's focus, and a click
    // into it takes the keyboard once more.
    ASSERT_TRUE(clickAt(*editorWindow, {40, 40}));
    EXPECT_TRUE(waitFor(editorHasKeyboard)) << "the panel let the keyboard go";
    ASSERT_TRUE(field) << "the field went while the editor had the keyboard";
    ASSERT_TRUE(click(field));
    ASSERT_TRUE(waitFor(panelHasKeyboard))
        << "a click into the field the panel kept focused takes the keyboard";
    ASSERT_TRUE(xdotool({u"key"_s, u"End"_s}));
    ASSERT_TRUE(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"!"_s}));
    EXPECT_TRUE(waitFor([&] { return panel->workflowTagging()->submenuText() == u"Daily Tools!"_s; }))
        << panel->workflowTagging()->submenuText().toStdString();
    // From the keyboard: Tab passes Cancel and reaches Save, which Space presses; the panel keeps the
    // keyboard on its way.
    ASSERT_TRUE(field) << "the field was made anew while the user typed";
    ASSERT_TRUE(xdotool({u"key"_s, u"Tab"_s, u"Tab"_s}));
    ASSERT_TRUE(waitFor([&] { return window->activeFocusItem() == findItem(content, u"saveButton"_s); }));
    EXPECT_TRUE(panelHasKeyboard()) << "Tab to a button gave the keyboard away";
    ASSERT_TRUE(xdotool({u"key"_s, u"space"_s}));
    ASSERT_TRUE(waitFor([&] {
        return !panel->workflowTagging()->isAddingNewTag() && panel->workflowTagging()->tags()->count() == 2;
    })) << panel->workflowTagging()->errorMessage().toStdString();
    EXPECT_FALSE(panel->workflowTagging()->hasError());
    EXPECT_TRUE(QuilletDB::shared().workflowTagExists(workflowID, std::nullopt, u"Daily Tools!"_s));
    EXPECT_TRUE(waitFor(editorHasKeyboard)) << "saving gives the keyboard back to the editor";

    // Notes in front: its section of the tray menu lists the workflow in the typed submenu, and so does
    // quillet_cli's export.
    ASSERT_TRUE(activate(notes));
    ASSERT_TRUE(waitFor([&] {
        return WorkspaceNotificationManager::shared()->currentActiveApp().bundleID == u"org.example.notes"_s;
    }));
    EXPECT_TRUE(waitFor([&] {
        const QStringList lines = menuLines(m_menu());
        return lines.size() >= 3 && lines[0] == u"[Notes]"_s && lines[1] == u"  Work ▸"_s &&
               lines[2] == u"    Morning Routine"_s;
    })) << menuLines(m_menu()).join(u'\n').toStdString();

    QByteArray exported;
    EXPECT_TRUE(waitFor([&] {
        QProcess cli;
        cli.start(QStringLiteral(QUILLET_CLI_PATH), {});
        if (!cli.waitForFinished(answerMilliseconds) || cli.exitCode() != 0) {
            return false;
        }
        exported = cli.readAllStandardOutput();
        return exported.contains("Morning Routine") && exported.contains(workflowID.toUtf8());
    })) << exported.constData();

    notesProcess.closeWriteChannel();
    notesProcess.waitForFinished();
}

// The editor goes on to another workflow: its title changes with an event, its identifier later without
// one. A save pressed in between never tags the workflow shown before; the panel follows the editor and
// the tag goes where the editor is.
TEST_F(PanelTaggingEndToEndTest, ASaveAsTheEditorSwitchesWorkflowsNeverTagsTheFormerOne) {
    const qint64 morning = m_library.addWorkflow(u"Morning Routine"_s, {});
    const qint64 evening = m_library.addWorkflow(u"Evening Routine"_s, {});
    ASSERT_TRUE(publishGrantedLibrary(m_env, m_library));
    const QString morningID = m_library.row(morning).workflowID;
    const QString eveningID = m_library.row(evening).workflowID;
    writeDesktopEntry(u"com.apple.shortcuts"_s,
                      "Name=Shortcuts\nExec=shortcuts-editor\nStartupWMClass=com.apple.shortcuts\n");
    start();
    m_env.clock().runUntilIdle();
    ShortcutsInspectorState& state = ShortcutsInspectorState::shared();
    startEditor(u"Morning Routine"_s, morningID);
    const auto editorWindow = windowNamed(u"Morning Routine"_s);
    ASSERT_TRUE(editorWindow.has_value());
    ASSERT_TRUE(activate(*editorWindow));
    FloatingPanelModel* panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = loadedPanel(state)) != nullptr; }));
    ASSERT_EQ(panel->workflowID(), morningID);
    panel->workflowTagging()->startAddingTag();
    panel->workflowTagging()->setSubmenuText(u"Daily"_s);

    m_editor.write("title Evening Routine\n");
    ASSERT_TRUE(waitFor([&] { return panel->displayTitle() == u"Evening Routine"_s; }));
    m_editor.write((u"id "_s + eveningID + u"\n"_s).toUtf8());
    // Pressed as soon as the editor's identifier is the new one, whether the panel noticed yet or not.
    const auto editorIdentifier = [&] {
        const auto application = Platform::Accessibility::shared()->createApplication(m_editor.processId());
        const auto window = Platform::Accessibility::shared()
                                ->copyAttributeValue(application, Platform::AXAttribute::focusedWindow)
                                .element();
        return window ? Platform::Accessibility::shared()
                            ->copyAttributeValue(*window, Platform::AXAttribute::identifier)
                            .text()
                      : std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorIdentifier() == eveningID; }, answerMilliseconds));
    panel->workflowTagging()->saveNewTag(panel->workflowID());

    ASSERT_TRUE(waitFor([&] { return panel->workflowID() == eveningID && loadedPanel(state) == panel; }));
    EXPECT_TRUE(QuilletDB::shared().getWorkflowTags(morningID).empty());
    if (panel->workflowTagging()->tags()->count() == 0) {
        // The save was withdrawn: the form kept its input for the workflow now shown.
        EXPECT_TRUE(panel->workflowTagging()->isAddingNewTag());
        EXPECT_EQ(panel->workflowTagging()->submenuText(), u"Daily"_s);
        panel->workflowTagging()->saveNewTag(panel->workflowID());
    }
    ASSERT_TRUE(waitFor([&] { return panel->workflowTagging()->tags()->count() == 1; }));
    const std::vector<WorkflowTag> tags = QuilletDB::shared().getWorkflowTags(eveningID);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].submenu, u"Daily"_s);
    EXPECT_TRUE(QuilletDB::shared().getWorkflowTags(morningID).empty());
}
