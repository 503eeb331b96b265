/*
 * Runs the menu's live state and actions against a temporary Shortcuts library, with fakes for the
 * workspace, command-line tool, modifier keys and URL opener. A typical test adds workflows to the
 * library, grants access to it, tags them, then compares the whole menu as lines or chooses a
 * command by its title. Work started by a choice happens in later turns of the test clock, so
 * tests let those turns run before they look at tool calls, opened URLs or the run count. Several
 * tests call one provider repeatedly to show that each showing reads the state anew.
 */
#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Concurrency/MainThread.h"
#include "Database/DatabaseQueue.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/System/FakeModifierKeys.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Opening/Opening.h"
#include "State/AppState.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/PermissionChecks.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"
#include "UI/MenuBar/MenuBarMenu.h"
#include "UI/MenuBar/Testing/MenuModelLines.h"

using namespace Qt::StringLiterals;
using MenuBarTesting::choose;
using MenuBarTesting::menuLines;
using Platform::System::FakeModifierKeys;
using Platform::System::ModifierFlag;
using TestSupport::ShortcutsLibraryBuilder;

namespace {

// The tags use lower-case identifiers, while the fake workspace reports "Org.Example.Editor" and
// "org.example.Viewer". The expected sections therefore also depend on the case being folded
// before the query.
const QString editor = u"org.example.editor"_s;
const QString viewer = u"org.example.viewer"_s;

// The command section that ends every form of the menu.
QStringList commands() {
    return {u"Settings… [Ctrl+,]"_s, u"Show window [Ctrl+0]"_s, u"---"_s,
            u"Quit %1 [Ctrl+Q]"_s.arg(AppDetails::appName())};
}

// The application's own wiring of workflows, over the test's Shortcuts library, a fake `shortcuts` tool and
// a recording URL opener.
class LiveMenuBarMenuTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the workspace and the opener exist
    // when they are made shared here.
    LiveMenuBarMenuTest() {
        Platform::URLOpener::setShared(m_opener);
        // The user starts in the editor; the workspace names it as its desktop file does.
        m_workspace->setFrontmostApplication(
            Platform::FakeWorkspace::application(u"Org.Example.Editor"_s, u"Text Editor"_s));
        WorkspaceNotificationManager::setShared(std::make_shared<WorkspaceNotificationManager>(m_workspace));
        QDir().mkpath(temporaryFolder());
    }
    // This body runs before the members are destroyed, so the shared places are cleared while the
    // environment and the library are still there.
    ~LiveMenuBarMenuTest() override {
        resetSharedInstancesForTesting();
        WorkspaceNotificationManager::setShared(nullptr);
        Platform::URLOpener::setShared(nullptr);
    }

    static QString temporaryFolder() { return TestSupport::currentHome().path() + u"/tmp"_s; }
    // Runs, grants and changes of the frontmost application are expected only after this call.
    void nextTurns() { m_env.clock().runUntilIdle(); }

    // The lookups ask for the shared database at each call, not when the dependencies are made.
    // The runners are fixed here, to the fake tool's path and the fake Apple events.
    ShortcutsWorkflowDependencies dependencies() {
        ShortcutsWorkflowDependencies result;
        result.fetchWorkflowByID = [](const QString& workflowID) {
            return ShortcutsDB::shared().fetchWorkflowByID(workflowID);
        };
        result.fetchWorkflowByTitle = [](const QString& title) {
            return ShortcutsDB::shared().fetchWorkflowByTitle(title);
        };
        result.runners = std::make_shared<const WorkflowRunners>(
            CommandLineWorkflowRunner(m_tool.path(), temporaryFolder()),
            AppleScriptWorkflowRunner(m_appleEvents));
        result.countRun = [] {
            AppState::shared().setShortcutsCallCount(AppState::shared().shortcutsCallCount() + 1);
        };
        // Goes through the application's own opening code, whose shared opener is the recording
        // one, so tests see the URL that would have been handed to the system.
        result.openURL = [](const QUrl& url) {
            return Opening::open(url.toString(QUrl::FullyEncoded), QString());
        };
        return result;
    }

    // The modifier keys belong to the actions of the menu built here, so a plain and a shifted
    // menu can exist side by side and each keeps its own keys.
    Platform::MenuModel buildWithModifiers(Platform::System::ModifierFlags flags) {
        return MenuBarMenu::build(
            MenuBarMenuState::live(),
            MenuBarMenuActions::live(dependencies(), std::make_shared<FakeModifierKeys>(flags)));
    }

    // Tests add their workflows before this call and tag them after it. A failed assertion leaves
    // only this helper, and the test itself continues.
    void grantWith(const ShortcutsLibraryBuilder& library) {
        ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    }

    // Without a target the workflow is tagged as always available. With a submenu name it is
    // listed inside that submenu of its section.
    void tag(qint64 workflowPK, std::optional<QString> target,
             std::optional<QString> submenu = std::nullopt) {
        tagWorkflow(m_library, workflowPK, std::move(target), std::move(submenu));
    }

    QString workflowID(qint64 workflowPK) const { return m_library.row(workflowPK).workflowID; }

    // Declared first, hence built before the other members and destroyed after them.
    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::UnifiedLog::LogCapture m_log;
    ShortcutsLibraryBuilder m_library;
    std::shared_ptr<Platform::FakeWorkspace> m_workspace = std::make_shared<Platform::FakeWorkspace>();
    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    TestSupport::FakeCommandLineTool m_tool;
};

} // namespace

TEST_F(LiveMenuBarMenuTest, TheSetupCommandBringsTheMainWindowAndOnceGrantedTheNextShowingListsTheWorkflows) {
    const qint64 wordCount = m_library.addWorkflow(u"Word Count"_s, {});
    grantWith(m_library);
    tag(wordCount, std::nullopt);
    // Access revoked, as the Help menu's command does it.
    ShortcutsFolderAccess::shared().setBookmarkBase64(std::nullopt);
    ShortcutsFolderAccess::shared().setBookmarkURL(std::nullopt);
    nextTurns();
    // Makes sure the first showing really starts without access; otherwise the setup form expected
    // below would not be what is tested.
    ASSERT_FALSE(ShortcutsFolderAccess::shared().isGranted());

    QStringList shown;
    // One provider serves the showings before and after the grant, so the second can differ only
    // because the state is read at each call.
    const auto provider = MenuBarMenu::liveProvider(
        dependencies(), {[&shown] { shown << u"window"_s; }, [&shown] { shown << u"settings"_s; }});
    const QString appName = AppDetails::appName();
    const auto notGranted = provider();
    EXPECT_EQ(menuLines(notGranted),
              (QStringList{u"Finish %1 setup…"_s.arg(appName), u"---"_s} + commands()));

    choose(notGranted, u"Finish %1 setup…"_s.arg(appName));
    // The setup command uses the same window command as "Show window", so it records "window" and
    // not "settings".
    EXPECT_EQ(shown, QStringList{u"window"_s});
    EXPECT_TRUE(m_env.openPanel().requests().empty()) << "the window asks for the folder, not the menu";

    // Granted on the window's setup page.
    m_env.openPanel().chooseNext(m_env.shortcutsFolder());
    // The panel's answer is queued before the request that opens it, and the grant is checked
    // after the turns have run.
    Concurrency::mainThreadTask([] { return ShortcutsFolderAccess::shared().requestFolderAccess(); });
    nextTurns();
    ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());
    // The empty application section has no separator of its own, so one stands at the top level
    // after it. The section with Word Count ends with an indented one, and the hint follows
    // without another.
    EXPECT_EQ(menuLines(provider()),
              (QStringList{u"[Text Editor]"_s, u"  (No tagged workflows yet)"_s, u"---"_s,
                           u"[Always available workflows]"_s, u"  Word Count"_s, u"  ---"_s,
                           u"(Hint: Click workflow to run, Shift-click to edit)"_s, u"---"_s} +
               commands()));
}

// No library is granted here: the settings and window commands end the setup form of the menu too.
TEST_F(LiveMenuBarMenuTest, SettingsAndShowWindowBringTheMainWindowForward) {
    QStringList shown;
    const auto menu = MenuBarMenu::liveProvider(
        dependencies(), {[&shown] { shown << u"window"_s; }, [&shown] { shown << u"settings"_s; }})();
    choose(menu, u"Settings…"_s);
    choose(menu, u"Show window"_s);
    // Two different words in the order of the choices show that the commands are not wired to each
    // other's action.
    EXPECT_EQ(shown, (QStringList{u"settings"_s, u"window"_s}));
}

TEST_F(LiveMenuBarMenuTest, TheFirstSectionFollowsTheApplicationInFront) {
    const qint64 resize = m_library.addWorkflow(u"Resize"_s, {});
    const qint64 crop = m_library.addWorkflow(u"Crop"_s, {});
    const qint64 wordCount = m_library.addWorkflow(u"Word Count"_s, {});
    grantWith(m_library);
    tag(wordCount, editor);
    tag(resize, viewer, u"Images"_s);
    tag(crop, viewer);
    // Resize now has two tags, one in a submenu of the viewer's section and one global, and is
    // expected in both places.
    tag(resize, std::nullopt);
    // With the hint off, the expected lines are just the sections and the commands.
    Platform::UserDefaults::standard()->set(false, MenuBarSettings::showHintsKey);
    const auto provider = MenuBarMenu::liveProvider(dependencies());
    // The global section ends with its own separator, which also sets the commands apart.
    const QStringList quit = commands();
    const QStringList globalSection{u"[Always available workflows]"_s, u"  Resize"_s, u"  ---"_s};

    // No line stands between the sections at the top level, because each ends with its own
    // indented separator.
    EXPECT_EQ(menuLines(provider()),
              (QStringList{u"[Text Editor]"_s, u"  Word Count"_s, u"  ---"_s} + globalSection + quit));

    m_workspace->activate(Platform::FakeWorkspace::application(u"org.example.Viewer"_s, u"Image Viewer"_s));
    nextTurns();
    // The same provider now names the viewer. Its submenu is listed before the plain item,
    // although Crop comes before Images in the alphabet.
    EXPECT_EQ(menuLines(provider()),
              (QStringList{u"[Image Viewer]"_s, u"  Images ▸"_s, u"    Resize"_s, u"  Crop"_s, u"  ---"_s} +
               globalSection + quit));

    // Quillet's own window in front: no workflow is tagged for it, and its empty section is turned off.
    Platform::UserDefaults::standard()->set(false, MenuBarSettings::showEmptyAppSectionInMenuKey);
    m_workspace->activate(
        Platform::FakeWorkspace::application(AppDetails::bundleIdentifier(), AppDetails::appName()));
    nextTurns();
    // With the application's section hidden, the global one starts the menu and has no separator
    // above it.
    EXPECT_EQ(menuLines(provider()), globalSection + quit);
}

TEST_F(LiveMenuBarMenuTest, ChoosingAWorkflowRunsItThroughTheToolAndCountsEveryChoice) {
    const qint64 resize = m_library.addWorkflow(u"Resize"_s, {});
    grantWith(m_library);
    tag(resize, editor);
    const auto menu = MenuBarMenu::liveProvider(dependencies())();

    choose(menu, u"Resize"_s);
    EXPECT_EQ(AppState::shared().shortcutsCallCount(), 0) << "the run starts in a following turn";
    // The second choice comes before the first has started its run. Both must still be carried
    // out, giving a count of 2 and two calls of the tool.
    choose(menu, u"Resize"_s);
    nextTurns();

    EXPECT_EQ(AppState::shared().shortcutsCallCount(), 2);
    ASSERT_EQ(m_tool.calls().size(), 2);
    for (const auto& call : m_tool.calls()) {
        // The tool is given the workflow's identifier, not its title.
        EXPECT_EQ(call.arguments, (QStringList{u"run"_s, workflowID(resize)}));
    }
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
}

TEST_F(LiveMenuBarMenuTest, ShiftOpensTheEditorInsteadAndCountsNothing) {
    const qint64 resize = m_library.addWorkflow(u"Resize"_s, {});
    grantWith(m_library);
    tag(resize, editor);
    // Shift decides alone: it opens the editor with or without Command, while the other three
    // modifiers together still run the workflow.
    const struct {
        Platform::System::ModifierFlags flags;
        bool opensEditor;
    } cases[] = {
        {ModifierFlag::Shift, true},
        {ModifierFlag::Shift | ModifierFlag::Command, true},
        {ModifierFlag::Command | ModifierFlag::Option | ModifierFlag::Control, false},
    };
    const QUrl editorURL(u"shortcuts://open-shortcut?id=%1&ref="_s.arg(workflowID(resize)));
    // The expectations add up over the cases, since the recorders are not cleared in between.
    // After the third case there are two opened URLs and one run.
    int expectedRuns = 0;
    QList<QUrl> expectedOpened;
    for (const auto& testCase : cases) {
        choose(buildWithModifiers(testCase.flags), u"Resize"_s);
        nextTurns();
        if (testCase.opensEditor) {
            expectedOpened << editorURL;
        } else {
            ++expectedRuns;
        }
        EXPECT_EQ(m_opener->openedURLs(), expectedOpened) << testCase.flags.toInt();
        EXPECT_EQ(m_tool.calls().size(), expectedRuns) << testCase.flags.toInt();
        EXPECT_EQ(AppState::shared().shortcutsCallCount(), expectedRuns) << testCase.flags.toInt();
    }
}

TEST_F(LiveMenuBarMenuTest, AWorkflowDeletedAfterTheMenuWasBuiltIsIgnored) {
    const qint64 resize = m_library.addWorkflow(u"Resize"_s, {});
    grantWith(m_library);
    tag(resize, editor);
    // Both menus are built while the workflow still exists, so their commands hold the identifier
    // of a row that is gone when they are chosen.
    const auto plain = buildWithModifiers({});
    const auto shifted = buildWithModifiers(ModifierFlag::Shift);

    // The Shortcuts app deletes the workflow while the menu is open.
    DatabaseQueue::open(m_env.libraryPath())->write([resize](DatabaseConnection& db) {
        db.execute(u"DELETE FROM ZSHORTCUT WHERE Z_PK = ?"_s, {resize});
    });
    choose(plain, u"Resize"_s);
    choose(shifted, u"Resize"_s);
    nextTurns();

    // Neither way of choosing has an effect: the missing row leads to no run, no editor and no
    // count.
    EXPECT_TRUE(m_tool.calls().isEmpty());
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
    EXPECT_EQ(AppState::shared().shortcutsCallCount(), 0);
}

TEST_F(LiveMenuBarMenuTest, ALockedLibraryGivesTheMenuAtOnceWithANoticeAndTheListsAfterTheLockEnds) {
    const qint64 resize = m_library.addWorkflow(u"Resize"_s, {});
    grantWith(m_library);
    tag(resize, editor);
    const auto provider = MenuBarMenu::liveProvider(dependencies());
    const QString hint = u"(Hint: Click workflow to run, Shift-click to edit)"_s;
    const QStringList quit = QStringList{u"---"_s} + commands();
    const QStringList listed = QStringList{u"[Text Editor]"_s,
                                           u"  Resize"_s,
                                           u"  ---"_s,
                                           u"[Always available workflows]"_s,
                                           u"  (No tagged workflows yet)"_s,
                                           u"---"_s,
                                           hint} +
                               quit;
    // The complete menu is checked first, so that a later difference comes from the lock and not
    // from the setup.
    ASSERT_EQ(menuLines(provider()), listed);

    // The connection the menu reads through gives up on a lock at once instead of waiting it out.
    const auto busyTimeout = QuilletDB::shared().dbQueue()->read([](DatabaseConnection& db) {
        return db.fetchOne(u"PRAGMA busy_timeout"_s, {},
                           [](const DatabaseRow& row) { return row.integer("timeout"); });
    });
    // SQLite gives this timeout in milliseconds; 0 makes a locked read fail at once, and a longer
    // wait would hold up the thread that builds the menu.
    EXPECT_EQ(busyTimeout, 0);

    // Another process holds the library under an exclusive lock, as the Shortcuts app may while it writes.
    DatabaseConnection holder(m_env.libraryPath(), SQLite::OPEN_READWRITE, 0);
    // The transaction has to be exclusive: an immediate one would still let readers in, and the
    // notice would not appear.
    holder.execute(u"BEGIN EXCLUSIVE"_s);
    const QStringList notice{u"(Quillet couldn't read the Shortcuts database.)"_s, u"---"_s, hint};
    // The notice replaces both sections, while the hint and the commands stay.
    EXPECT_EQ(menuLines(provider()), notice + quit);

    holder.execute(u"ROLLBACK"_s);
    // The same provider lists the workflows again, so a failed read leaves nothing behind that
    // outlasts the lock.
    EXPECT_EQ(menuLines(provider()), listed);
}

TEST_F(LiveMenuBarMenuTest, ChoosingAWorkflowOfALockedLibraryRunsNothingAndTheSameChoiceRunsOnceTheLockEnds) {
    const qint64 resize = m_library.addWorkflow(u"Resize"_s, {});
    grantWith(m_library);
    tag(resize, editor);
    // Both menus are built before the lock is taken, so only the lookup made on choosing meets it.
    const auto plain = buildWithModifiers({});
    const auto shifted = buildWithModifiers(ModifierFlag::Shift);

    // The lookup of a chosen workflow gives up on a lock at once instead of waiting it out.
    const auto busyTimeout = ShortcutsDB::shared().dbQueue()->read([](DatabaseConnection& db) {
        return db.fetchOne(u"PRAGMA busy_timeout"_s, {},
                           [](const DatabaseRow& row) { return row.integer("timeout"); });
    });
    EXPECT_EQ(busyTimeout, 0);

    DatabaseConnection holder(m_env.libraryPath(), SQLite::OPEN_READWRITE, 0);
    holder.execute(u"BEGIN EXCLUSIVE"_s);
    choose(plain, u"Resize"_s);
    choose(shifted, u"Resize"_s);
    nextTurns();
    EXPECT_TRUE(m_tool.calls().isEmpty());
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
    EXPECT_EQ(AppState::shared().shortcutsCallCount(), 0);
    // A workflow that was merely not found would also run nothing. The logged error, SQLite's code
    // for a busy database, shows that the read itself failed.
    const QStringList logged = m_log.messages("ShortcutsDB");
    EXPECT_TRUE(std::any_of(logged.cbegin(), logged.cend(), [](const QString& line) {
        return line.startsWith(
            u"Unable to read from Shortcuts database: SQLite error 5: database is locked"_s);
    })) << logged.join(u'\n').toStdString();

    holder.execute(u"ROLLBACK"_s);
    choose(plain, u"Resize"_s);
    nextTurns();
    // Exactly one run: the choices made under the lock were dropped, not kept to run once it
    // ended.
    ASSERT_EQ(m_tool.calls().size(), 1);
    EXPECT_EQ(m_tool.calls().first().arguments, (QStringList{u"run"_s, workflowID(resize)}));
}

// As root too: the test's own thread, which builds the menu, gets no privilege over the modes it sets.
TEST_F(LiveMenuBarMenuTest, TagsInAFolderThatCannotBeWrittenAreListedWithALineSayingTheyCannotChange) {
    const qint64 resize = m_library.addWorkflow(u"Resize"_s, {});
    grantWith(m_library);
    tag(resize, editor);
    tag(resize, std::nullopt);
    const auto provider = MenuBarMenu::liveProvider(dependencies());
    const QStringList sections{u"[Text Editor]"_s, u"  Resize"_s,
                               u"  ---"_s,         u"[Always available workflows]"_s,
                               u"  Resize"_s,      u"  ---"_s};
    const QStringList tail =
        QStringList{u"(Hint: Click workflow to run, Shift-click to edit)"_s, u"---"_s} + commands();
    // The baseline while the folder can be written. The later expectations are these same lines
    // with or without the notice between sections and hint.
    ASSERT_EQ(menuLines(provider()), sections + tail);

    const TestSupport::PermissionChecks permissionChecks;
    const QString folder = QuilletDB::shared().databaseFolder();
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Resetting the queue makes the next showing open the database again, now under the folder's
    // changed mode.
    QuilletDB::shared().resetDatabaseQueue();
    // The notice follows the global section's own separator directly. Being a plain text, it then
    // needs a top-level separator before the hint.
    const QStringList readOnly =
        sections +
        QStringList{u"(Tags can't be changed right now: Quillet can't write to its tag database.)"_s,
                    u"---"_s} +
        tail;
    EXPECT_EQ(menuLines(provider()), readOnly);
    // The second showing finds what the first one left open, and must still report the tags as
    // read-only.
    EXPECT_EQ(menuLines(provider()), readOnly);

    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QuilletDB::shared().resetDatabaseQueue();
    EXPECT_EQ(menuLines(provider()), sections + tail);
}

// No tag database yet and none can be made: nothing is tagged, and the menu says tags cannot be changed,
// never that the Shortcuts library cannot be read. As root too.
TEST_F(LiveMenuBarMenuTest, WithoutATagDatabaseThatCanBeCreatedTheMenuSaysTagsCannotChange) {
    // The workflow stays untagged, so both sections are empty although the library can be read.
    m_library.addWorkflow(u"Resize"_s, {});
    grantWith(m_library);
    const QString folder = QuilletDB::shared().databaseFolder();
    const QString dataHome = TestSupport::currentHome().dataHome();
    // The owner may list and enter the folder but create nothing in it.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    const auto provider = MenuBarMenu::liveProvider(dependencies());
    // The last separator fits both expectations below: it stands before the notice while tags
    // cannot change, and before the hint once they can.
    const QStringList noTags{u"[Text Editor]"_s,
                             u"  (No tagged workflows yet)"_s,
                             u"---"_s,
                             u"[Always available workflows]"_s,
                             u"  (No tagged workflows yet)"_s,
                             u"---"_s};
    const QStringList tail =
        QStringList{u"(Hint: Click workflow to run, Shift-click to edit)"_s, u"---"_s} + commands();
    const QStringList expected =
        noTags +
        QStringList{u"(Tags can't be changed right now: Quillet can't write to its tag database.)"_s,
                    u"---"_s} +
        tail;
    const struct {
        const char* label;
        QString readOnlyFolder;
    } cases[] = {
        {"read-only data folder", folder},
        {"read-only folder above a missing data folder", dataHome},
    };
    const TestSupport::PermissionChecks permissionChecks;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // The queue is reset before the folder is deleted, so that the next showing opens the
        // database under the conditions of this case.
        QuilletDB::shared().resetDatabaseQueue();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // The first case needs an empty folder that cannot be written. In the second the folder
        // stays missing, and the one above it refuses its creation.
        if (testCase.readOnlyFolder == folder) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        ASSERT_TRUE(QFile::setPermissions(testCase.readOnlyFolder, readOnly));
        EXPECT_EQ(menuLines(provider()), expected);
        EXPECT_EQ(menuLines(provider()), expected);
        // Write permission is given back after each case: the second begins by deleting the folder
        // that the first had locked, and the last check needs a place where the database can be
        // made.
        ASSERT_TRUE(QFile::setPermissions(testCase.readOnlyFolder, readOnly | QFile::WriteOwner));
    }
    // Writable again: the next showing opens the database, and nothing says tags cannot change.
    EXPECT_EQ(menuLines(provider()), noTags + tail);
}

TEST(LiveMenuBarMenuActions, QuitEndsTheEventLoop) {
    // Only the quit command is used, so empty dependencies and no window are enough.
    const auto actions = MenuBarMenuActions::live({}, std::make_shared<FakeModifierKeys>());
    QSignalSpy aboutToQuit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
    // The zero timer calls quit once the event loop is running; called before exec it would have
    // no effect.
    QTimer::singleShot(0, actions.quit);
    // Only a broken quit command would ever need this.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    // The exit code tells the two endings apart: quit ends the loop with 0, the failsafe with 1
    // after ten seconds, which fails the expectation below instead of hanging the test.
    QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    failsafe.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(aboutToQuit.count(), 1);
}
