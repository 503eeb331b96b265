/*
 * Drives the built application from outside, as a separate process on a private session bus, and
 * checks what other programs get back when they call its intents interface. The fixture prepares
 * the library and the window in front; a test then starts the bus and after it the application,
 * because child processes find both the home and the bus through the environment. Calls go through
 * the gdbus tool, so the expected values are the exact text it prints. The expected titles are
 * read from the command line program's export, which is polled first because tagging at the first
 * start may still be under way.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Workspace/X11TestWindows.h"
#include "Shell/Tests/OtherProgram.h"
#include "Shell/Tests/QuilletWrapper.h"
#include "Shell/Tests/RunningQuillet.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/PrivateSessionBus.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

using namespace TestSupport;

namespace {

const QString busName = QStringLiteral("co.ferrowin.Quillet");
const QString objectPath = QStringLiteral("/co/ferrowin/Quillet");
const QString interfaceName = QStringLiteral("co.ferrowin.Quillet.Intents");
const QByteArray editorID = "org.example.editor";

// The default values stand for a program that did not start, timed out or crashed. Its exit code
// of -1 fails a check for 0, and its outputs are empty.
struct Finished {
    int exitCode = -1;
    QByteArray output;
    QByteArray errorOutput;
};

// Runs a program with the test's environment (its home, X display and private bus) to its end.
Finished run(const QString& program, const QStringList& arguments, int timeoutMilliseconds = 60000) {
    // The environment is read at the time of the call, so variables set in this process since it
    // began reach the child too.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform plugin chosen for the test process would also be forced on the child. Without the
    // variable the child picks its own and can use the X display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // waitForFinished returns false on a timeout and also when the program could not be started. A
    // crash does count as finished, so the exit status has to be checked as well.
    if (!process.waitForFinished(timeoutMilliseconds) || process.exitStatus() != QProcess::NormalExit) {
        // The second wait lets the killed process end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return {};
    }
    // The values follow the member order of Finished. QProcess keeps the two channels apart by
    // default, so error text does not mix with the reply.
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Another program asking for a list of workflows, as the README shows it.
Finished getWorkflows(const QString& listType) {
    // When the reply is an error, gdbus exits with a non-zero code and prints the error name to
    // its error output, which tells a refusal from an empty list. Its timeout is in seconds, so 60
    // matches the 60000 milliseconds that run waits by default.
    return run(QStringLiteral("gdbus"),
               {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), busName,
                QStringLiteral("--object-path"), objectPath, QStringLiteral("--timeout"),
                QStringLiteral("60"), QStringLiteral("--method"),
                interfaceName + QStringLiteral(".GetWorkflows"), listType});
}

// How gdbus prints a list of texts without quotes or backslashes in them.
QByteArray gdbusTextList(const QStringList& texts) {
    // An empty array has no element to show its type, so gdbus writes the type out as @as. The
    // parentheses and the trailing comma are the one-element tuple around the reply.
    if (texts.isEmpty()) {
        return "(@as [],)\n";
    }
    QStringList quoted;
    for (const QString& text : texts) {
        quoted.append(QLatin1Char('\'') + text + QLatin1Char('\''));
    }
    // For the texts A and B this gives (['A', 'B'],) and a line break.
    return "([" + quoted.join(QStringLiteral(", ")).toUtf8() + "],)\n";
}

// The full titles of the export's active workflows, as quillet_cli prints them.
QStringList exportedActiveTitles(const QByteArray& cliOutput, QString* activeAppID = nullptr) {
    // Text that is not JSON gives an empty object, so a failed run ends in an empty list and an
    // empty activeAppID, not in an error.
    const QJsonObject document = QJsonDocument::fromJson(cliOutput).object();
    if (activeAppID) {
        *activeAppID = document.value(QStringLiteral("activeAppID")).toString();
    }
    QStringList titles;
    // The order of the array is kept, because the tests compare it with the order of the bus
    // reply.
    for (const QJsonValue& workflow : document.value(QStringLiteral("activeWorkflows")).toArray()) {
        titles.append(workflow.toObject().value(QStringLiteral("fullTitle")).toString());
    }
    return titles;
}

// The installed program with a granted sample library: the real workflows, and legacy Tagger actions that
// tag four of them for the editor in front (one in a submenu) and one for every application. Quillet turns
// them into tags at its first start.
class IntentsOnTheBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing display is
        // reported once and not as a string of later failures.
        ASSERT_TRUE(m_windows.isConnected()) << "needs an X display";
        ShortcutsLibraryBuilder library;
        library.addRealWorkflows();
        using ShortcutsActions::appTaggerAction;
        library.addWorkflow(QStringLiteral("Resize Images"),
                            {appTaggerAction(QStringLiteral("Editor"), QString::fromLatin1(editorID),
                                             QStringLiteral("Tools"))});
        library.addWorkflow(QStringLiteral("archive notes"),
                            {appTaggerAction(QStringLiteral("Editor"), QString::fromLatin1(editorID))});
        library.addWorkflow(QStringLiteral("Word Count"),
                            {appTaggerAction(QStringLiteral("Editor"), QString::fromLatin1(editorID))});
        library.addWorkflow(QStringLiteral("Zip Folder"),
                            {appTaggerAction(QStringLiteral("Editor"), QString::fromLatin1(editorID))});
        // This one is expected in the answer for "global" and must stay out of the four active
        // titles.
        library.addWorkflow(QStringLiteral("Everywhere"), {ShortcutsActions::globalTaggerAction()});
        // Only the library is written here. Access to its folder comes from storeFolderBookmark,
        // which a test calls itself, because one test needs the access to be absent.
        m_env.writeLibrary(library);
        // The editor's window has to exist before it can be made active, and both happen before a
        // test starts the application.
        m_editor = std::make_unique<OtherProgram>(m_windows, editorID, QStringLiteral("Editor"));
        m_windows.setActiveWindow(m_editor->window());
    }

    // Session buses look for service files in dbus-1/services below a data folder. The third test
    // hands this same folder to its bus.
    static QString serviceFolder() { return currentHome().dataHome() + QStringLiteral("/dbus-1/services"); }

    // The export once it lists the editor's migrated tags.
    QStringList waitForExportedActiveTitles() {
        // Each attempt overwrites the list, so after a timeout the last incomplete one is left for
        // the failure message.
        QStringList titles;
        const bool exported = QTest::qWaitFor(
            [&] {
                const Finished cli = run(QStringLiteral(QUILLET_CLI_PATH), {});
                QString activeAppID;
                titles = exportedActiveTitles(cli.output, &activeAppID);
                // The application ID shows that the editor is seen as the one in front, and the
                // size shows that all four of its tags are in place. Fewer titles mean that the
                // tagging is not done yet.
                return cli.exitCode == 0 && activeAppID == QLatin1String(editorID) && titles.size() == 4;
            },
            60000);
        // ASSERT macros cannot be used in a function that returns a value, so a timeout is
        // recorded here and the caller goes on with the list as it is.
        EXPECT_TRUE(exported) << titles.join(QLatin1Char('|')).toStdString();
        return titles;
    }

    X11TestWindows m_windows;
    ShortcutsTestEnvironment m_env;
    FakeCommandLineTool m_tool;
    // Built from m_windows and declared after it, so the editor is destroyed while the display
    // connection still exists.
    std::unique_ptr<OtherProgram> m_editor;
};

} // namespace

TEST_F(IntentsOnTheBusTest, GetWorkflowsAnswersTheExportsActiveTitlesAndTheMetadataListsBothIntents) {
    // The access has to be in place before the start, since the first start reads the library to
    // turn its Tagger actions into tags.
    m_env.storeFolderBookmark();
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    // A call made before this message could find no owner for the bus name.
    ASSERT_TRUE(quillet.waitForOutput("Intents published on the session bus"))
        << quillet.errorOutput().constData();

    const QStringList exported = waitForExportedActiveTitles();
    // Capital letters sort before small ones here: T, W and Z come first and "archive notes" is
    // last. The submenu's name stands in front of the workflow's own title.
    EXPECT_EQ(exported,
              (QStringList{QStringLiteral("Tools \u226B Resize Images"), QStringLiteral("Word Count"),
                           QStringLiteral("Zip Folder"), QStringLiteral("archive notes")}));
    const Finished active = getWorkflows(QStringLiteral("active"));
    EXPECT_EQ(active.exitCode, 0) << active.errorOutput.constData();
    EXPECT_EQ(active.output, gdbusTextList(exported));
    EXPECT_EQ(getWorkflows(QStringLiteral("global")).output, gdbusTextList({QStringLiteral("Everywhere")}));

    QDBusConnection client = bus.connect();
    // The call does not block. qWaitFor keeps this process's event loop running until the reply is
    // there, and the reply is read only after that.
    QDBusPendingCall pending = client.asyncCall(
        QDBusMessage::createMethodCall(busName, objectPath, interfaceName, QStringLiteral("IntentMetadata")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 30000));
    QJsonParseError error;
    const QJsonDocument metadata =
        QJsonDocument::fromJson(pending.reply().arguments().value(0).toString().toUtf8(), &error);
    // An error reply has no JSON text in its first argument, so this check also catches a refused
    // call.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    QStringList identifiers;
    for (const QJsonValue& intent : metadata.object().value(QStringLiteral("intents")).toArray()) {
        identifiers.append(intent.toObject().value(QStringLiteral("identifier")).toString());
    }
    EXPECT_EQ(identifiers, (QStringList{QStringLiteral("Kelto_Release_GetWorkflows"),
                                        QStringLiteral("Kelto_Release_Tagger")}));
    // The quotes are part of the search, so the ID has to be a complete JSON string and not a
    // piece of a longer one.
    EXPECT_TRUE(metadata.toJson().contains("\"org.example.editor\""))
        << "the editor is an application to choose";

    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

TEST_F(IntentsOnTheBusTest, WithoutFolderAccessTheCallAnswersAnErrorNamingTheReason) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    RunningQuillet quillet(m_tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    ASSERT_TRUE(quillet.waitForOutput("Intents published on the session bus"))
        << quillet.errorOutput().constData();

    // No folder bookmark is stored in this test, so each valid list type has to fail in the same
    // way, with no partial list on the output.
    for (const QString& listType :
         {QStringLiteral("active"), QStringLiteral("tagged"), QStringLiteral("global")}) {
        const Finished answer = getWorkflows(listType);
        EXPECT_NE(answer.exitCode, 0) << answer.output.constData();
        EXPECT_TRUE(answer.output.isEmpty()) << answer.output.constData();
        EXPECT_TRUE(answer.errorOutput.contains("co.ferrowin.Quillet.Error.NoFolderAccess"))
            << answer.errorOutput.constData();
    }
    // List types are case-sensitive. The argument error appears although folder access is missing
    // too, so the argument is judged before the access.
    const Finished unknown = getWorkflows(QStringLiteral("Active"));
    EXPECT_TRUE(unknown.errorOutput.contains("org.freedesktop.DBus.Error.InvalidArgs"))
        << unknown.errorOutput.constData();
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

// What register-desktop-entry leaves for a new user: a call with Quillet not running starts it hidden through
// the service file, and the started Quillet answers; a second start is handed to it, the bus name stays its.
TEST_F(IntentsOnTheBusTest, ACallStartsQuilletThroughTheServiceFileAndTheSingleInstanceRuleHolds) {
    m_env.storeFolderBookmark();
    // Becomes the built program under the same process id and notes how it was started.
    const QuilletWrapper wrapper(currentHome().path() + QStringLiteral("/registered"));
    ASSERT_TRUE(wrapper.isWritten());
    // The wrapper's path is registered in place of the application's, so a start through the
    // service file leaves its process id and arguments for the checks below.
    const Finished registered = run(QStringLiteral(QUILLET_REGISTER_DESKTOP_ENTRY), {wrapper.path()});
    ASSERT_EQ(registered.exitCode, 0) << registered.errorOutput.constData();
    ASSERT_TRUE(QFile::exists(serviceFolder() + QStringLiteral("/co.ferrowin.Quillet.service")));

    // The service file is already in the folder when the bus starts and is given that folder.
    PrivateSessionBus bus({serviceFolder()});
    ASSERT_TRUE(bus.isRunning());
    // An owner of 0 means that nobody holds the name, so a later owner must come from the call
    // below.
    EXPECT_EQ(bus.ownerProcess(busName), 0) << "Quillet is not running";

    // The bus starts the service for this call and holds the message until the name has an owner.
    const Finished active = getWorkflows(QStringLiteral("active"));
    const pid_t started = wrapper.startedProcess();
    ASSERT_GT(started, 0) << "the bus started nothing: " << active.errorOutput.constData();
    // The bus started this process, so no object here would end it. The guard does so even when a
    // later assertion leaves the test early, and it gets the id only after the check that it is
    // positive.
    const TerminatedAtScopeEnd stopQuillet(started);
    EXPECT_EQ(active.exitCode, 0) << active.errorOutput.constData();
    EXPECT_EQ(bus.ownerProcess(busName), started);
    EXPECT_EQ(wrapper.arguments(), QByteArray("--hidden"));

    // The answer the started Quillet gives is that of its export, once its first start has tagged the
    // library.
    const QStringList exported = waitForExportedActiveTitles();
    // The first answer was checked only for success, as it may have come before the tagging was
    // done. The list is therefore asked for again.
    EXPECT_EQ(getWorkflows(QStringLiteral("active")).output, gdbusTextList(exported));

    // A second instance that stayed open would run into the timeout and give -1, so the exit code
    // of 0 shows that it handed over and ended.
    const Finished second = run(QStringLiteral(QUILLET_APP_PATH), {QStringLiteral("--hidden")});
    EXPECT_EQ(second.exitCode, 0) << second.errorOutput.constData();
    EXPECT_EQ(bus.ownerProcess(busName), started) << "the bus name stays with the first";
}
