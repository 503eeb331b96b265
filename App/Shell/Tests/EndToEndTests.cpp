/*
 * Runs the built application and its command-line companion as real processes and checks what
 * comes out of them: log lines, exit statuses, the exported text, tool calls and callback
 * addresses. A test prepares the library and, where it needs one, the folder bookmark before it
 * starts the application, then sends requests as further starts and polls for results, because
 * those arrive from other processes. The fake tool and the fake xdg-open record calls for the
 * whole test, so expected counts add up from step to step. Most tests end by terminating the
 * application and checking for status 0.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Platform/Workspace/LinuxWorkspace.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Shell/Tests/OtherProgram.h"
#include "Shell/Tests/QuilletWrapper.h"
#include "Shell/Tests/RunningQuillet.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/FakeCommandOnPath.h"
#include "TestSupport/HostilePropertyLists.h"
#include "TestSupport/ScopedEnvironmentVariable.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

namespace {

// The constructor stores this identifier, while the request URLs in the tests spell WF-1 out as
// text. Changing the value here means changing those URLs too.
const QString workflowID = QStringLiteral("WF-1");

// The library scan decodes only action lists that name the Tagger action, so the hostile lists carry its
// identifier where no reader looks: in an XML comment, or in unreferenced bytes before a binary list's
// offset table.
QByteArray namingTheTaggerAction(QByteArray plist) {
    // Both branches must leave the list's meaning as it was, so that the reader still meets the
    // hostile part and not damage done by this helper.
    const QByteArray identifier = AppDetails::bundleIdentifier().toUtf8() + ".Kelto_Release_Tagger";
    if (!plist.startsWith("bplist00")) {
        // The comment goes behind the XML declaration because nothing may stand before a
        // declaration. A list that does not contain exactly this declaration comes back unchanged,
        // without the identifier.
        return plist.replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?><!-- " + identifier + " -->");
    }
    // A binary property list ends in a 32-byte trailer whose last 8 bytes hold the position of the
    // offset table, highest byte first. The position is read before the insertion, since
    // trailerStart no longer points at the trailer once the list has grown.
    const qsizetype trailerStart = plist.size() - 32;
    quint64 offsetTableOffset = 0;
    for (int i = 0; i < 8; ++i) {
        // Each round moves the earlier bytes up by one place and adds the next. Final bytes 01 20
        // after six zeros give 1 * 256 + 32 = 288.
        offsetTableOffset = (offsetTableOffset << 8) | static_cast<quint8>(plist.at(trailerStart + 24 + i));
    }
    // Objects lie before the offset table, so bytes inserted directly in front of the table move
    // only the table and the trailer. The object offsets stored in the table stay right, and just
    // the table's own position has to be corrected.
    plist.insert(static_cast<qsizetype>(offsetTableOffset), identifier);
    offsetTableOffset += static_cast<quint64>(identifier.size());
    // Writes the new position from the lowest byte up, counting from the end of the list that has
    // now grown. With a table at 288 and an identifier of 40 bytes the position becomes 328, so
    // 0x48 goes into the last byte and 0x01 into the one before it.
    for (int i = 7; i >= 0; --i) {
        plist[plist.size() - 8 + i] = static_cast<char>(offsetTableOffset & 0xff);
        offsetTableOffset >>= 8;
    }
    return plist;
}

// GoogleTest builds a new fixture for each test, so each begins with empty call records and the
// one-row library. Applications are local variables of the test bodies and therefore end before
// the environment and the fakes they use are destroyed.
class EndToEndTest : public ::testing::Test {
protected:
    EndToEndTest() {
        TestSupport::ShortcutsLibraryBuilder library;
        // The row has no action list, so this workflow can be run by its identifier without any
        // action data being decoded. Tests that need other workflows write a library of their own
        // over this one before they start the application.
        library.addRow({1, QStringLiteral("Resize Images"), workflowID, 0, std::nullopt});
        m_env.writeLibrary(library);
    }

    // What quillet_cli prints; empty when it failed.
    static QByteArray cliOutput() {
        QProcess cli;
        cli.start(QStringLiteral(QUILLET_CLI_PATH), {});
        // A program that could not be started, one that took longer than 30 s and one that
        // reported failure all give the same empty result. Callers that poll can therefore simply
        // try again until the text they want appears.
        if (!cli.waitForFinished(30000) || cli.exitCode() != 0) {
            return {};
        }
        return cli.readAllStandardOutput();
    }

    // Reads the pasteboard directly, without going through quillet_cli, so a test can compare an
    // answer with the stored text. The result is nullopt when there is no export, which is what a
    // test expects after the application has quit.
    static std::optional<std::string> exportText() {
        return Platform::NamedPasteboard(AppDetails::bundleIdentifier().toStdString() + ".des.combo")
            .string();
    }

    // The addresses handed to xdg-open so far.
    QList<QUrl> opened() const {
        QList<QUrl> urls;
        for (const QStringList& arguments : m_xdgOpen.calls()) {
            // The address is the first argument of a call. A call without arguments would yield an
            // empty URL instead of failing, and would still keep its place in the list.
            urls << QUrl(arguments.value(0));
        }
        return urls;
    }
    // The count is the total since the fixture was built, not the number of new calls. A test that
    // sends several requests waits for 1, then 2, then 3.
    bool waitForOpened(int count) const { return m_xdgOpen.waitForCalls(count); }

    TestSupport::ShortcutsTestEnvironment m_env;
    TestSupport::FakeCommandLineTool m_tool;
    TestSupport::FakeCommandOnPath m_xdgOpen{QStringLiteral("xdg-open")};
};

// The input folders of workflow runs in the temporary folder.
QStringList inputFolders(const QString& temporaryFolder) {
    // Gives bare names without the path, so a caller has to put the temporary folder in front. A
    // folder that does not exist gives an empty list.
    return QDir(temporaryFolder).entryList({QStringLiteral("quillet-input-*")}, QDir::Dirs | QDir::Hidden);
}

// Whether a process still holds the folder's lock, as a running tool does.
bool isHeld(const QString& folder) {
    // The probe needs an open file description of its own, because flock locks belong to the
    // description. A folder that cannot be opened, for example because it was removed already,
    // counts as not held.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    // LOCK_NB makes the attempt return at once instead of waiting for the holder. When it
    // succeeds, the probe itself has the lock for a moment, and closing the descriptor gives it
    // back.
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    ::close(descriptor);
    return held;
}

// The lines of the output that hold one of the steps, in the order they appear.
QStringList stepsIn(const QByteArray& output, const QStringList& steps) {
    QStringList found;
    for (const QByteArray& line : output.split('\n')) {
        for (const QString& step : steps) {
            // Comparing only the end of the line allows for whatever the log puts in front of the
            // message. A step logged twice is also listed twice, so A, B, A does not equal the
            // expected A, B and a repeated step fails the test just as a wrong order does.
            if (QString::fromUtf8(line).endsWith(step)) {
                found << step;
            }
        }
    }
    return found;
}

// Starts an X server of the test's own, as a session's display; its display name, empty when it did not
// start. The server ends with the process object.
QString startXServer(QProcess& server) {
    // With -displayfd 1 the server picks a free display number itself and writes it to standard
    // output once it is ready. Tests running side by side therefore need not agree on a number.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    QByteArray number;
    // The number may arrive in pieces, so the output is collected until its newline shows that it
    // is complete. The pieces \"9\" and \"9\\n\" become \":99\", where stopping at the first would
    // have named display 9.
    const auto numberRead = [&] {
        number += server.readAllStandardOutput();
        return number.endsWith('\n');
    };
    const bool announced = server.waitForStarted(20000) && QTest::qWaitFor(numberRead, 20000);
    return announced ? QLatin1Char(':') + QString::fromLatin1(number.trimmed()) : QString();
}

} // namespace

TEST_F(EndToEndTest, StartsUpInTheDocumentedOrder) {
    const QStringList steps{
        QStringLiteral("Creating shared instances"), QStringLiteral("Starting error reporting"),
        QStringLiteral("Setting up diagnostics"),    QStringLiteral("Creating the export store"),
        QStringLiteral("Migrating settings"),        QStringLiteral("Determining the Apple Events consent"),
        QStringLiteral("Menu-bar item ready"),       QStringLiteral("Launch task started"),
        QStringLiteral("Launch task finished"),
    };
    // No folder bookmark is stored here, so the expected order is that of a start without access
    // to the library folder.
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start());
    // The last step is awaited before the order is compared, since the log is still growing until
    // then and a shorter list would look like missing steps.
    ASSERT_TRUE(quillet.waitForOutput("Launch task finished")) << quillet.errorOutput().constData();
    EXPECT_EQ(stepsIn(quillet.errorOutput(), steps), steps) << quillet.errorOutput().constData();
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

// One running application serves all the requests below, so the expected totals of opened
// addresses and tool calls carry over from each part to the next.
TEST_F(EndToEndTest, ASecondStartHandsItsURLsToTheRunningApplicationWhichRunsAndAnswers) {
    m_env.storeFolderBookmark();
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();

    // Status 0 says only that the request was handed over. The run happens later in the first
    // process, which is why its tool call is awaited separately, and the request for the unknown
    // WF-404 further down ends with 0 as well.
    EXPECT_EQ(quillet.runAnotherStart(
                  {QStringLiteral("quillet://run-workflow?id=WF-1&input=%20a%20&x-success=cb://ok")}),
              0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tool.calls().size() == 1; }, 20000))
        << quillet.errorOutput().constData();
    const auto call = m_tool.calls().front();
    // Only the first three arguments are compared, because the fourth is the path of an input file
    // whose name the test cannot know. What the tool received is checked through its recorded
    // input, where the %20 on either side must survive as spaces.
    EXPECT_EQ(call.arguments.mid(0, 3),
              (QStringList{QStringLiteral("run"), workflowID, QStringLiteral("--input-path")}));
    EXPECT_EQ(call.input, QByteArray(" a "));
    ASSERT_TRUE(waitForOpened(1)) << quillet.errorOutput().constData();
    EXPECT_EQ(opened().front(), QUrl(QStringLiteral("cb://ok")));

    EXPECT_EQ(quillet.runAnotherStart(
                  {QStringLiteral("quillet://run-workflow?id=WF-404&x-success=cb://ok&x-error=cb://failed")}),
              0);
    ASSERT_TRUE(waitForOpened(2)) << quillet.errorOutput().constData();
    // The query is removed before the comparison because the application adds error details to the
    // address it was given. They are then checked one by one.
    EXPECT_EQ(opened().back().toString(QUrl::RemoveQuery), QStringLiteral("cb://failed"));
    EXPECT_EQ(QUrlQuery(opened().back()).queryItemValue(QStringLiteral("errorCode")), QStringLiteral("0"));
    EXPECT_EQ(m_tool.calls().size(), 1) << "an unknown workflow runs nothing";

    EXPECT_EQ(quillet.runAnotherStart({QStringLiteral("quillet://workflows?x-success=cb://x")}), 0);
    ASSERT_TRUE(waitForOpened(3)) << quillet.errorOutput().constData();
    const QUrl answer = opened().back();
    EXPECT_EQ(answer.toString(QUrl::RemoveQuery), QStringLiteral("cb://x"));
    // The text is read after the answer has come. The data item must equal it exactly once
    // decoded, so the callback and the pasteboard carry the same export.
    const auto exported = exportText();
    ASSERT_TRUE(exported.has_value());
    EXPECT_EQ(QUrlQuery(answer).queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded),
              QString::fromStdString(*exported));

    EXPECT_EQ(quillet.runAnotherStart({}), 0) << "a start without URLs asks for a reopen";
    EXPECT_TRUE(quillet.waitForOutput("Reopen requested"));

    // Forwarding happens before the GUI is built, so it works without a display to connect to.
    EXPECT_EQ(quillet.runAnotherStartWithoutDisplay({QStringLiteral("quillet://workflows?x-success=cb://y")}),
              0);
    ASSERT_TRUE(waitForOpened(4)) << quillet.errorOutput().constData();
    EXPECT_EQ(opened().back().toString(QUrl::RemoveQuery), QStringLiteral("cb://y"));

    // An address with another scheme is refused by the second start with status 2 and a message,
    // and the total of opened addresses is not awaited again because nothing is to be opened.
    QByteArray refusal;
    EXPECT_EQ(quillet.runAnotherStart({QStringLiteral("https://example.org")}, &refusal), 2);
    EXPECT_TRUE(refusal.contains("not a quillet: URL")) << refusal.constData();

    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
    // Read only after terminate() has returned, since the export is still there while the
    // application runs.
    EXPECT_EQ(exportText(), std::nullopt) << "termination leaves no export behind";
}

// A suite of its own, so each stays within the time limit of one test under the sanitizers.
class StartRaceEndToEnd : public EndToEndTest {};

// Two starts at once, neither finding an instance answering: the one that takes the instance lock runs,
// and the other hands its reopen to it, whichever of the two is ahead.
TEST_F(StartRaceEndToEnd, TwoFirstStartsAtOnceLeaveOneRunningWhichTheOtherAsksToReopen) {
    m_env.storeFolderBookmark();
    RunningQuillet quillet(m_tool.path());
    // Begins at -1 so that a status that was never filled in cannot pass for the expected 0.
    int forwarded = -1;
    ASSERT_TRUE(quillet.startTwoAtOnce({QStringLiteral("--hidden")}, &forwarded))
        << quillet.errorOutput().constData();
    EXPECT_EQ(forwarded, 0);
    EXPECT_TRUE(quillet.waitForOutput("Reopen requested")) << quillet.errorOutput().constData();
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

// A workflow renamed in the library while Quillet runs: quillet_cli prints the new title once the folder
// watcher's quiet time (3 s) and the export's delay (0.15 s) have passed, with room for a busy machine.
// How early it may come is not asked here: Quillet's own reads of the library start a quiet time too, and
// one of those may end just after the rename. The quiet time itself is tested on the test clock.
TEST_F(EndToEndTest, QuilletCliPrintsTheNewTitleOfAWorkflowRenamedInTheLibrary) {
    // This library replaces the fixture's, so its single workflow gets primary key 1, the key the
    // rename below refers to. Write-ahead journalling lets the rename reach a log file beside the
    // database first, and the application has to notice it there.
    TestSupport::ShortcutsLibraryBuilder library;
    library.addWorkflow(QStringLiteral("Resize Images"),
                        {TestSupport::ShortcutsActions::globalTaggerAction()});
    m_env.writeLibrary(library, TestSupport::ShortcutsLibraryBuilder::JournalMode::WriteAhead);
    m_env.storeFolderBookmark();
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    // The first start turns the legacy action into a tag, then exports it.
    ASSERT_TRUE(QTest::qWaitFor([] { return cliOutput().contains("\"Resize Images\""); }, 20000))
        << quillet.errorOutput().constData();

    constexpr int watcherQuietMilliseconds = 3000;
    constexpr int exportDelayMilliseconds = 150;
    constexpr int busyMachineMilliseconds = 10000;
    TestSupport::ShortcutsLibraryBuilder::renameWorkflow(m_env.libraryPath(), 1,
                                                         QStringLiteral("Resize Photos"));
    // Each poll starts quillet_cli anew. The limit adds up to 3000 + 150 + 10000 = 13150 ms and is
    // only an upper bound, as a title that comes sooner ends the wait.
    EXPECT_TRUE(QTest::qWaitFor([] { return cliOutput().contains("\"Resize Photos\""); },
                                watcherQuietMilliseconds + exportDelayMilliseconds + busyMachineMilliseconds))
        << quillet.errorOutput().constData();
    // The renamed workflow must replace the old entry. Finding the new title alone would not show
    // that the old one is gone.
    EXPECT_FALSE(cliOutput().contains("Resize Images"));
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

// Quillet's main window in front makes Quillet the application in front under its bundle identifier, with
// no desktop entry installed; once its entry is, another program knows the window by the entry's class.
TEST_F(EndToEndTest, QuilletsOwnWindowInFrontIsQuillet) {
    X11TestWindows windows;
    ASSERT_TRUE(windows.isConnected()) << "needs an X display";
    const OtherProgram viewer(windows, "org.example.Viewer", QStringLiteral("Viewer"));
    // The test plays the window manager's part by setting the list of windows and the active one
    // itself. The viewer is put in front before the application starts, so the first export
    // already has another program to name.
    windows.setClientList({viewer.window()});
    windows.setActiveWindow(viewer.window());
    m_env.storeFolderBookmark();
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    QStringList activeApp;
    // Polls the export until the identifier and the name both match. A failed quillet_cli run
    // parses to an empty object and so to two empty strings, which counts as not there yet, and
    // activeApp keeps the last pair read for the failure message.
    const auto exportNames = [&](const QStringList& expected) {
        return QTest::qWaitFor(
            [&] {
                const QJsonObject document = QJsonDocument::fromJson(cliOutput()).object();
                activeApp = QStringList{document.value(QStringLiteral("activeAppID")).toString(),
                                        document.value(QStringLiteral("activeAppName")).toString()};
                return activeApp == expected;
            },
            20000);
    };
    // The export gives identifiers in lower case, so the viewer registered as org.example.Viewer
    // is expected as org.example.viewer.
    ASSERT_TRUE(exportNames({QStringLiteral("org.example.viewer"), QStringLiteral("Viewer")}))
        << activeApp.join(QLatin1Char('|')).toStdString();

    ASSERT_EQ(quillet.runAnotherStart({}), 0) << "a start without URLs shows the main window";
    xcb_window_t mainWindow = XCB_WINDOW_NONE;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(quillet.processIdentifier())});
            search.waitForFinished(10000);
            // Takes the first window found. Empty output converts to 0, which is XCB_WINDOW_NONE,
            // so a search made before the window is visible leads to another try.
            mainWindow = search.readAllStandardOutput().split('\n').value(0).toUInt();
            return mainWindow != XCB_WINDOW_NONE;
        },
        20000))
        << quillet.errorOutput().constData();
    // The viewer stays in the list, so only the change of the active window can explain the new
    // application in front.
    windows.setClientList({viewer.window(), mainWindow});
    windows.setActiveWindow(mainWindow);
    EXPECT_TRUE(exportNames({QStringLiteral("co.ferrowin.quillet"), QStringLiteral("Quillet")}))
        << activeApp.join(QLatin1Char('|')).toStdString();

    QProcess registration;
    registration.start(QStringLiteral(QUILLET_REGISTER_DESKTOP_ENTRY), {QStringLiteral(QUILLET_APP_PATH)});
    ASSERT_TRUE(registration.waitForFinished(30000));
    ASSERT_EQ(registration.exitCode(), 0) << registration.readAllStandardError().constData();
    // This workspace lives in the test process and so sees the application from outside, as
    // another program would. It is asked after the registration has finished, because the
    // installed entry is what links the window's class to the identifier and name.
    const Platform::LinuxWorkspace workspace;
    const auto frontmost = workspace.frontmostApplication();
    ASSERT_TRUE(frontmost.has_value());
    EXPECT_EQ(frontmost->bundleIdentifier.value_or(QString()).toStdString(),
              AppDetails::bundleIdentifier().toStdString());
    EXPECT_EQ(frontmost->localizedName.value_or(QString()).toStdString(), "Quillet");
    EXPECT_EQ(frontmost->processIdentifier, quillet.processIdentifier());
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

TEST_F(EndToEndTest, HostileSettingsAreRefusedWithALogLineAndTheDefaultsUsed) {
    // Each round has an application of its own, which has ended before the next settings file is
    // written. No round can therefore see settings that were already loaded.
    for (const QByteArray& bytes : {TestSupport::HostilePropertyLists::binaryKeyHoldingNul(),
                                    TestSupport::HostilePropertyLists::xmlNestedBehindComment()}) {
        ASSERT_TRUE(QDir().mkpath(TestSupport::currentHome().configHome()));
        // The file has to be complete before the start. Truncating matters in the second round,
        // where the rest of a longer first file would otherwise follow the new bytes.
        QFile settings(TestSupport::currentHome().configHome() +
                       QStringLiteral("/co.ferrowin.Quillet.plist"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(settings.write(bytes), bytes.size());
        settings.close();

        RunningQuillet quillet(m_tool.path());
        ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
        // Reaching the end of the launch task shows that the unreadable settings did not stop the
        // start. The refusal has been logged by then, so the output can be searched without
        // another wait.
        ASSERT_TRUE(quillet.waitForOutput("Launch task finished")) << quillet.errorOutput().constData();
        EXPECT_TRUE(quillet.errorOutput().contains("Unable to read the user defaults at "))
            << quillet.errorOutput().constData();
        EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
    }
}

TEST_F(EndToEndTest, HostileActionDataIsSkippedWithALogLineAndTheOtherWorkflowsRead) {
    TestSupport::ShortcutsLibraryBuilder library;
    // The readable workflow stands beside two unreadable ones. The keys 2 and 3 given to those
    // rows are the ones their log lines must name.
    library.addRow({1, QStringLiteral("Resize Images"), workflowID, 0, std::nullopt});
    library.addRow({2, QStringLiteral("Key"), QStringLiteral("WF-2"), 0,
                    namingTheTaggerAction(TestSupport::HostilePropertyLists::binaryKeyHoldingNul())});
    library.addRow({3, QStringLiteral("Nest"), QStringLiteral("WF-3"), 0,
                    namingTheTaggerAction(TestSupport::HostilePropertyLists::xmlNestedBehindComment())});
    m_env.writeLibrary(library);
    m_env.storeFolderBookmark();

    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start({QStringLiteral("quillet://run-workflow?id=WF-1&x-success=cb://ran")}))
        << quillet.errorOutput().constData();
    ASSERT_TRUE(waitForOpened(1)) << quillet.errorOutput().constData();
    // The success callback shows that WF-1 was found and run although the same library holds both
    // hostile lists.
    EXPECT_EQ(opened().front(), QUrl(QStringLiteral("cb://ran")));
    ASSERT_TRUE(quillet.waitForOutput(
        "Skipped an action list that cannot be read, of workflow \"Nest\" (primary key 3): "))
        << quillet.errorOutput().constData();
    ASSERT_TRUE(quillet.waitForOutput(
        "Skipped an action list that cannot be read, of workflow \"Key\" (primary key 2): "))
        << quillet.errorOutput().constData();
    // The two reasons differ: one list is refused for its depth of nesting, the other for a NUL
    // character in a key. Finding both shows that each list got as far as its own check.
    ASSERT_TRUE(quillet.waitForOutput("nested deeper")) << quillet.errorOutput().constData();
    EXPECT_TRUE(quillet.errorOutput().contains("U+0000")) << quillet.errorOutput().constData();
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

TEST_F(EndToEndTest, ARunThatCannotStartIsAnsweredWithAnErrorAndTheEnvironmentNamesTheTool) {
    m_env.storeFolderBookmark();
    const QString missing = TestSupport::currentHome().path() + QStringLiteral("/no-such-tool");
    // The built-in path and the path from the environment vary independently, and nullopt leaves
    // the variable unset. In the second case the tool exists at the built-in path and the run must
    // still fail, which shows that the environment wins and that there is no falling back.
    const struct {
        const char* name;
        QString built;
        std::optional<QString> chosen;
        bool runs;
    } cases[] = {
        {"the built tool is missing", missing, std::nullopt, false},
        {"the environment names a missing tool", m_tool.path(), missing, false},
        {"the environment names the tool", missing, m_tool.path(), true},
    };
    for (const auto& testCase : cases) {
        // The fakes are shared by all the cases, so each is measured against the totals before it.
        // By the third case two error answers have been opened, and it waits for a total of 3.
        const auto callsBefore = m_tool.calls().size();
        const auto openedBefore = static_cast<int>(opened().size());
        RunningQuillet quillet(testCase.built);
        if (testCase.chosen) {
            quillet.setEnvironmentValue(QStringLiteral("QUILLET_SHORTCUTS_TOOL"), *testCase.chosen);
        }
        ASSERT_TRUE(quillet.start(
            {QStringLiteral("quillet://run-workflow?id=WF-1&x-success=cb://ran&x-error=cb://failed")}))
            << quillet.errorOutput().constData();
        ASSERT_TRUE(waitForOpened(openedBefore + 1)) << testCase.name << quillet.errorOutput().constData();
        const QUrl answer = opened().back();
        if (testCase.runs) {
            EXPECT_EQ(answer, QUrl(QStringLiteral("cb://ran"))) << testCase.name;
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_tool.calls().size() == callsBefore + 1; }, 20000))
                << testCase.name;
        } else {
            EXPECT_EQ(answer.toString(QUrl::RemoveQuery), QStringLiteral("cb://failed")) << testCase.name;
            // The message must name the missing path in both failing cases, whether that path was
            // built in or came from the environment.
            EXPECT_EQ(QUrlQuery(answer).queryItemValue(QStringLiteral("errorMessage"), QUrl::FullyDecoded),
                      QStringLiteral("Unable to start %1: No such file or directory").arg(missing))
                << testCase.name;
            EXPECT_TRUE(quillet.errorOutput().contains(
                "Workflow \"Resize Images\" could not start: Unable to start " + missing.toUtf8()))
                << testCase.name << quillet.errorOutput().constData();
            // The error was answered without the working tool being called, even in the case where
            // its path is the built-in one.
            EXPECT_EQ(m_tool.calls().size(), callsBefore) << testCase.name;
        }
        EXPECT_EQ(quillet.terminate(), 0) << testCase.name << quillet.errorOutput().constData();
    }
}

TEST_F(EndToEndTest, AnExportTooLongForAnAddressIsAnsweredWithAnErrorPointingToQuilletCli) {
    // Enough always-available workflows that the export outgrows what one program argument may hold.
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRow({1, QStringLiteral("Resize Images"), workflowID, 0, std::nullopt});
    // Each title has at least 511 characters, so 300 of them come to more than 153000 before any
    // other text of the export. Linux with 4 KiB pages allows 131072 bytes for one argument.
    for (int number = 0; number < 300; ++number) {
        library.addWorkflow(QStringLiteral("Workflow %1 ").arg(number) + QString(500, u'x'),
                            {TestSupport::ShortcutsActions::globalTaggerAction()});
    }
    m_env.writeLibrary(library);
    m_env.storeFolderBookmark();
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    // The legacy actions become tags once the library is read; the export then holds them all.
    ASSERT_TRUE(QTest::qWaitFor([] { return exportText().value_or(std::string()).size() > 150000; }, 30000))
        << quillet.errorOutput().constData();

    EXPECT_EQ(
        quillet.runAnotherStart({QStringLiteral("quillet://workflows?x-success=cb://x&x-error=cb://e")}), 0);
    ASSERT_TRUE(waitForOpened(1)) << quillet.errorOutput().constData();
    const QUrl answer = opened().front();
    EXPECT_EQ(answer.toString(QUrl::RemoveQuery), QStringLiteral("cb://e"));
    // The full text contains a length that depends on the export, so only its beginning and its
    // end are compared.
    const QString message =
        QUrlQuery(answer).queryItemValue(QStringLiteral("errorMessage"), QUrl::FullyDecoded);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Could not deliver the answer: The cb address is ")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("quillet_cli prints the workflow lists at any size.")))
        << message.toStdString();
    // Logged before the error was answered, but the line may still wait in the pipe.
    EXPECT_TRUE(quillet.waitForOutput("Could not open the x-success callback of the scheme \"cb\""))
        << quillet.errorOutput().constData();
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
    // Counted after the application has ended, when no further call can follow. The single call is
    // the error answer.
    EXPECT_EQ(m_xdgOpen.calls().size(), 1) << "the answer too long for an argument never reached xdg-open";
}

TEST_F(EndToEndTest, AFirstStartHandlesItsOwnURLAfterStartUp) {
    m_env.storeFolderBookmark();
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start({QStringLiteral("quillet://run-workflow?id=WF-1&x-success=cb://first")}))
        << quillet.errorOutput().constData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tool.calls().size() == 1; }, 20000));
    // Without an input item in the URL the tool gets just the command and the identifier. The
    // --input-path argument is expected only where a request carries input.
    EXPECT_EQ(m_tool.calls().front().arguments, (QStringList{QStringLiteral("run"), workflowID}));
    ASSERT_TRUE(waitForOpened(1)) << quillet.errorOutput().constData();
    EXPECT_EQ(opened().front(), QUrl(QStringLiteral("cb://first")));
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

TEST_F(EndToEndTest, WithoutFolderAccessTheWorkflowsRequestAnswersWithAnErrorOnceTheWaitRunsOut) {
    // No folder bookmark is stored, and that missing step is the whole set-up of this test. The
    // application runs but has no workflow list to answer with.
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    EXPECT_EQ(
        quillet.runAnotherStart({QStringLiteral("quillet://workflows?x-success=cb://x&x-error=cb://e")}), 0);
    // The application waits for a list before it gives up, so the limit of 30 s has to be longer
    // than that wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_xdgOpen.calls().isEmpty(); }, 30000));
    EXPECT_EQ(opened().front().toString(QUrl::RemoveQuery), QStringLiteral("cb://e"));
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

TEST_F(EndToEndTest, QuittingNeverWaitsForARunningWorkflowWhoseInputTheNextStartRemoves) {
    m_env.storeFolderBookmark();
    const QString temporaryFolder = TestSupport::currentHome().path() + QStringLiteral("/tmp");
    QDir().mkpath(temporaryFolder);
    // Set before either application is started, so that both use the folder this test looks into.
    // The second one can find the first one's leftovers only if they share it.
    const TestSupport::ScopedEnvironmentVariable tmpdir("TMPDIR", temporaryFolder);
    // Has to come before the request, or the run could end before the application is told to quit.
    m_tool.holdRuns();
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    EXPECT_EQ(quillet.runAnotherStart({QStringLiteral("quillet://run-workflow?id=WF-1&input=note")}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tool.calls().size() == 1; }, 20000))
        << quillet.errorOutput().constData();

    // The workflow waits for ever; quitting must not.
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
    EXPECT_FALSE(m_tool.calls().front().finished);
    // Exactly one folder must remain: quitting leaves the input in place because the tool still
    // reads it, and its lock tells a later start that it is in use.
    const QStringList leftBehind = inputFolders(temporaryFolder);
    ASSERT_EQ(leftBehind.size(), 1);
    const QString inputFolder = temporaryFolder + QLatin1Char('/') + leftBehind.front();
    EXPECT_TRUE(isHeld(inputFolder)) << "the tool holds its input";

    m_tool.releaseRuns();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tool.calls().front().finished; }, 20000))
        << "the workflow goes on by itself";
    // The recorded end of the run and the release of the lock are separate events, so both are
    // awaited. The next application may start only after the second, because a folder still held
    // would not count as a finished run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isHeld(inputFolder); }, 20000)) << "the tool ended";

    RunningQuillet next(m_tool.path());
    ASSERT_TRUE(next.start()) << next.errorOutput().constData();
    // The folder vanishes first and the log line is awaited after it. Its count of 1 matches the
    // single folder left behind above.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inputFolders(temporaryFolder).isEmpty(); }, 20000))
        << next.errorOutput().constData();
    EXPECT_TRUE(next.waitForOutput("Removed the input files of 1 finished runs"));
    EXPECT_EQ(next.terminate(), 0) << next.errorOutput().constData();
}

// The session's X server going away, as at logging out, ends the application like a quit does: it must not
// hang on its way out while its folder watcher runs.
TEST_F(EndToEndTest, LosingTheXDisplayEndsTheApplication) {
    m_env.storeFolderBookmark();
    QProcess server;
    // A server of its own is needed because the test kills it, and the display the other tests use
    // must stay up.
    const QString display = startXServer(server);
    ASSERT_FALSE(display.isEmpty()) << server.readAllStandardError().constData();
    RunningQuillet quillet(m_tool.path());
    quillet.setEnvironmentValue(QStringLiteral("DISPLAY"), display);
    // The platform plugin calls exit() from inside the event loop, so the windows and the QML engine are
    // never taken down: what they hold is no leak.
    quillet.setEnvironmentValue(QStringLiteral("ASAN_OPTIONS"),
                                qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    // The watcher has to be running before the display goes away, since an exit with a live
    // watcher is the situation under test.
    ASSERT_TRUE(quillet.waitForOutput("Starting watcher")) << quillet.errorOutput().constData();
    ASSERT_TRUE(quillet.waitForOutput("Launch task finished")) << quillet.errorOutput().constData();

    server.kill();
    ASSERT_TRUE(server.waitForFinished(20000));
    // The platform plugin ends the program with status 1 once its display connection broke.
    EXPECT_EQ(quillet.waitForEnd(), 1) << quillet.errorOutput().constData();
}

// What scripts/run leaves for a new user: quillet_cli starts Quillet through its registered desktop entry
// and prints the export, and xdg-open hands quillet: URLs to the running Quillet.
TEST_F(EndToEndTest, OnceRegisteredQuilletCliStartsItAndXdgOpenReachesIt) {
    m_env.storeFolderBookmark();
    // Becomes the built program under the same process id, so the test can end the Quillet it started.
    const QuilletWrapper wrapper(TestSupport::currentHome().path() + QStringLiteral("/registered"));
    ASSERT_TRUE(wrapper.isWritten());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this variable Qt chooses the platform plugin from the session, as it does for a
    // program started through its desktop entry.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The process comes back in a unique_ptr because a QProcess can be neither copied nor moved.
    // The check inside is an EXPECT, as GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value.
    const auto run = [&environment](const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForFinished(30000)) << program.toStdString();
        return process;
    };
    // The wrapper is registered in place of the program itself, so whatever starts the entry
    // leaves a process id that the test can read.
    const auto registered = run(QStringLiteral(QUILLET_REGISTER_DESKTOP_ENTRY), {wrapper.path()});
    ASSERT_EQ(registered->exitCode(), 0) << registered->readAllStandardError().constData();

    const auto cli = run(QStringLiteral(QUILLET_CLI_PATH), {});
    const pid_t quillet = wrapper.startedProcess();
    // Checked before the guard is made, since an id of 0 or less does not name a single process.
    // From the guard on, a failing assertion still ends the application that quillet_cli started.
    ASSERT_GT(quillet, 0) << "quillet_cli started nothing: " << cli->readAllStandardError().constData();
    const TerminatedAtScopeEnd stopQuillet(quillet);
    EXPECT_EQ(cli->exitCode(), 0) << cli->readAllStandardError().constData();
    const auto exported = exportText();
    ASSERT_TRUE(exported.has_value());
    EXPECT_TRUE(exported->starts_with("{")) << *exported;
    // quillet_cli adds one newline to the export and nothing else.
    EXPECT_EQ(cli->readAllStandardOutput(), QByteArray::fromStdString(*exported + "\n"));

    // The real xdg-open, not the recording one that stands for the callback's browser.
    const auto xdgOpen =
        run(QStringLiteral("/usr/bin/xdg-open"), {QStringLiteral("quillet://workflows?x-success=cb://x")});
    EXPECT_EQ(xdgOpen->exitCode(), 0) << xdgOpen->readAllStandardError().constData();
    ASSERT_TRUE(waitForOpened(1));
    EXPECT_EQ(opened().front().toString(QUrl::RemoveQuery), QStringLiteral("cb://x"));
    EXPECT_EQ(QUrlQuery(opened().front()).queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded),
              QString::fromStdString(*exported));
}
