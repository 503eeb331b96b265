#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Accessibility/Testing/AccessibleTree.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Shell/Tests/RunningQuillet.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

using namespace Qt::StringLiterals;
using Platform::AccessibleTree;
using Platform::AtSpiObject;

namespace {

constexpr int answerMilliseconds = 30000;

// The controls a screen reader announces by their name, by the role AT-SPI gives them.
const QStringList namedRoles = {u"push button"_s, u"toggle button"_s, u"check box"_s,     u"radio button"_s,
                                u"text"_s,        u"entry"_s,         u"password text"_s, u"link"_s,
                                u"page tab"_s,    u"combo box"_s,     u"spin button"_s,   u"slider"_s};

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(answerMilliseconds) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The controls without a name, each said as its role and where it sits.
QStringList unnamedControls(const QList<AccessibleTree::Node>& nodes) {
    QStringList unnamed;
    for (const AccessibleTree::Node& node : nodes) {
        if (namedRoles.contains(node.role) && node.name.trimmed().isEmpty()) {
            unnamed << node.role + u" in "_s + node.ancestors.join(u" › "_s);
        }
    }
    return unnamed;
}

QStringList namesOf(const QList<AccessibleTree::Node>& nodes, const QString& role) {
    QStringList names;
    for (const AccessibleTree::Node& node : nodes) {
        if (node.role == role) {
            names << node.name;
        }
    }
    return names;
}

// The running application, its accessible objects read as a screen reader reads them on the test's
// session bus, whose desktop accessibility is on.
class AccessibleNamesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(
            run(u"gdbus"_s, {u"call"_s, u"--session"_s, u"--dest"_s, u"org.a11y.Bus"_s, u"--object-path"_s,
                             u"/org/a11y/bus"_s, u"--method"_s, u"org.freedesktop.DBus.Properties.Set"_s,
                             u"org.a11y.Status"_s, u"IsEnabled"_s, u"<true>"_s}),
            u"()"_s)
            << "the session's accessibility bus cannot be switched on";
    }

    // The application's top-level window of this name, once it shows on the accessibility bus.
    std::optional<AtSpiObject> window(qint64 processIdentifier, const QString& title) {
        std::optional<AtSpiObject> found;
        // Nothing found in time is the answer then.
        (void)QTest::qWaitFor(
            [&] {
                const std::optional<AtSpiObject> application = m_tree.application(processIdentifier);
                for (const AtSpiObject& each :
                     application ? m_tree.children(*application) : QList<AtSpiObject>()) {
                    if (m_tree.name(each) == title) {
                        found = each;
                    }
                }
                return found.has_value();
            },
            answerMilliseconds);
        return found;
    }

    // The first object below the window with this role and name, once there is one.
    std::optional<AtSpiObject> waitForControl(const AtSpiObject& window, const QString& role,
                                              const QString& name) {
        std::optional<AtSpiObject> found;
        // Nothing found in time is the answer then.
        (void)QTest::qWaitFor(
            [&] {
                for (const AccessibleTree::Node& node : m_tree.descendants(window)) {
                    if (node.role == role && node.name == name) {
                        found = node.object;
                        return true;
                    }
                }
                return false;
            },
            answerMilliseconds);
        return found;
    }

    // The stand-in editor showing the workflow, made the active window; the editor's desktop entry tells
    // Quillet that it is the Shortcuts editor. Answers whether it shows.
    bool startEditor(QProcess& editor, X11TestWindows& windows, const QString& title,
                     const QString& workflowID) {
        const QString applications = TestSupport::currentHome().dataHome() + u"/applications"_s;
        QDir().mkpath(applications);
        QFile entry(applications + u"/com.apple.shortcuts.desktop"_s);
        if (!entry.open(QIODevice::WriteOnly)) {
            return false;
        }
        entry.write("[Desktop Entry]\nType=Application\nName=Shortcuts\nExec=shortcuts-editor\n"
                    "StartupWMClass=com.apple.shortcuts\n");
        entry.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"GDK_BACKEND"_s, u"x11"_s);
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QStringLiteral(QUILLET_SHORTCUTS_EDITOR),
                     {u"--title"_s, title, u"--workflow-id"_s, workflowID});
        if (!editor.waitForStarted()) {
            return false;
        }
        bool found = false;
        const xcb_window_t editorWindow =
            run(u"xdotool"_s, {u"search"_s, u"--sync"_s, u"--name"_s, u"^"_s + title + u"$"_s})
                .split(u'\n')
                .last()
                .toUInt(&found);
        if (found) {
            windows.setActiveWindow(editorWindow);
        }
        return found;
    }

    // Quillet started on the library, granted, with the stand-in editor showing the workflow; m_panel is the
    // panel as the accessibility bus shows it.
    void startBesideTheEditor(const TestSupport::ShortcutsLibraryBuilder& library, const QString& title,
                              const QString& workflowID) {
        m_env.writeLibrary(library);
        m_env.storeFolderBookmark();
        ASSERT_TRUE(m_windows.isConnected()) << "needs an X display";
        m_quillet.setEnvironmentValue(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        ASSERT_TRUE(m_quillet.start()) << m_quillet.errorOutput().constData();
        ASSERT_TRUE(m_quillet.waitForOutput("Launch task finished")) << m_quillet.errorOutput().constData();
        ASSERT_TRUE(startEditor(m_editor, m_windows, title, workflowID)) << "no editor window";
        m_panel = window(m_quillet.processIdentifier(), AppDetails::appName() + u" Tagger"_s);
        ASSERT_TRUE(m_panel.has_value())
            << "no panel on the accessibility bus " << m_quillet.errorOutput().constData();
    }

    static void stopEditor(QProcess& editor) {
        editor.closeWriteChannel();
        editor.terminate();
        editor.waitForFinished();
    }

    AccessibleTree m_tree{QDBusConnection::sessionBus()};
    TestSupport::ShortcutsTestEnvironment m_env;
    X11TestWindows m_windows;
    TestSupport::FakeCommandLineTool m_tool;
    RunningQuillet m_quillet{m_tool.path()};
    QProcess m_editor;
    std::optional<AtSpiObject> m_panel;
};

} // namespace

// The main window as a new user's launch opens it: its menus, tab buttons and setup page have no control
// without a name.
TEST_F(AccessibleNamesEndToEnd, EveryControlOfTheMainWindowAsItOpensHasAName) {
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRow({1, u"Resize Images"_s, u"WF-1"_s, 0, std::nullopt});
    m_env.writeLibrary(library);
    m_quillet.setEnvironmentValue(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    ASSERT_TRUE(m_quillet.start()) << m_quillet.errorOutput().constData();
    ASSERT_TRUE(m_quillet.waitForOutput("Showing the main window")) << m_quillet.errorOutput().constData();

    const std::optional<AtSpiObject> mainWindow =
        window(m_quillet.processIdentifier(), AppDetails::appName());
    ASSERT_TRUE(mainWindow.has_value()) << "no main window on the accessibility bus";
    const QList<AccessibleTree::Node> home = m_tree.descendants(*mainWindow);
    EXPECT_EQ(namesOf(home, u"page tab"_s), (QStringList{u"Setup"_s, u"Settings"_s, u"About"_s}))
        << "the tab buttons";
    EXPECT_EQ(unnamedControls(home), QStringList()) << "the window as it opens";

    // A screen reader switches tabs with their press action; each page shows a control of its own then.
    const struct {
        QString tab;
        QString role;
        QString control;
    } pages[] = {{u"Settings"_s, u"push button"_s, u"Re-run Migration"_s},
                 {u"About"_s, u"push button"_s, u"What's New"_s}};
    for (const auto& page : pages) {
        const std::optional<AtSpiObject> tab = waitForControl(*mainWindow, u"page tab"_s, page.tab);
        ASSERT_TRUE(tab.has_value()) << page.tab.toStdString();
        ASSERT_TRUE(m_tree.doAction(*tab, u"Press"_s)) << page.tab.toStdString() << " takes no press";
        ASSERT_TRUE(waitForControl(*mainWindow, page.role, page.control).has_value())
            << page.tab.toStdString() << " shows no " << page.control.toStdString();
        EXPECT_EQ(unnamedControls(m_tree.descendants(*mainWindow)), QStringList()) << page.tab.toStdString();
    }

    EXPECT_EQ(m_quillet.terminate(), 0) << m_quillet.errorOutput().constData();
}

// The panel beside the editor, its form to add a tag open, has no control without a name.
TEST_F(AccessibleNamesEndToEnd, EveryControlOfThePanelAndItsFormHasAName) {
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRow({1, u"Morning Routine"_s, u"WF-1"_s, 0, std::nullopt});
    ASSERT_NO_FATAL_FAILURE(startBesideTheEditor(library, u"Morning Routine"_s, u"WF-1"_s));
    const AtSpiObject& panel = *m_panel;
    const std::optional<AtSpiObject> add = waitForControl(panel, u"push button"_s, u"Add to an app"_s);
    ASSERT_TRUE(add.has_value());
    EXPECT_EQ(unnamedControls(m_tree.descendants(panel)), QStringList());

    ASSERT_TRUE(m_tree.doAction(*add, u"Press"_s));
    ASSERT_TRUE(waitForControl(panel, u"push button"_s, u"Save"_s).has_value()) << "the form opens";
    const QList<AccessibleTree::Node> nodes = m_tree.descendants(panel);
    EXPECT_EQ(unnamedControls(nodes), QStringList());
    EXPECT_TRUE(namesOf(nodes, u"text"_s).contains(u"Enter submenu name"_s) ||
                namesOf(nodes, u"entry"_s).contains(u"Enter submenu name"_s))
        << "the submenu field is read by its prompt";

    stopEditor(m_editor);
    EXPECT_EQ(m_quillet.terminate(), 0) << m_quillet.errorOutput().constData();
}

// The panel listing the workflow's tags, one for an application in a submenu and one for every application
// (older releases' Tagger actions, which the first start turns into tags): each row and its delete button
// have names.
TEST_F(AccessibleNamesEndToEnd, EveryControlOfThePanelWithTagRowsHasAName) {
    using TestSupport::ShortcutsActions::appTaggerAction;
    using TestSupport::ShortcutsActions::globalTaggerAction;
    TestSupport::ShortcutsLibraryBuilder library;
    const QString title = u"Morning Routine"_s;
    library.addWorkflow(
        title, {appTaggerAction(u"Editor"_s, u"org.example.Editor"_s, u"Tools"_s), globalTaggerAction()});
    ASSERT_NO_FATAL_FAILURE(startBesideTheEditor(
        library, title, TestSupport::ShortcutsLibraryBuilder::workflowIDForTitle(title)));
    const AtSpiObject& panel = *m_panel;
    // Both rows are listed once both delete buttons show.
    QList<AccessibleTree::Node> nodes;
    const bool listed = QTest::qWaitFor(
        [&] {
            nodes = m_tree.descendants(panel);
            return namesOf(nodes, u"push button"_s).count(u"Delete tag"_s) == 2;
        },
        answerMilliseconds);
    ASSERT_TRUE(listed) << namesOf(nodes, u"push button"_s).join(u", "_s).toStdString();
    EXPECT_EQ(unnamedControls(nodes), QStringList());

    stopEditor(m_editor);
    EXPECT_EQ(m_quillet.terminate(), 0) << m_quillet.errorOutput().constData();
}
