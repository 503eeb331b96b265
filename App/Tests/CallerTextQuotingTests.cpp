/*
 * Sends one very long text through four entry points and checks that what comes back or is logged
 * stays short. Each helper plays a caller of one entry point, an intent performed directly, an
 * intent over D-Bus, a URL callback or a local socket, and returns the messages that resulted. The
 * single test at the end runs the helpers from a table and applies the same limits to their
 * answers. The D-Bus and socket helpers talk to real servers, so they wait by running the event
 * loop.
 */
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Intents/InstalledAppCatalogue.h"
#include "Intents/QuilletIntents.h"
#include "Platform/AppIntents/IntentBusService.h"
#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "Platform/SingleInstance/SingleInstanceRequest.h"
#include "Platform/SingleInstance/SingleInstanceServer.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "TestSupport/PrivateSessionBus.h"
#include "URLSchemeRouter/URLSchemeRouter.h"

using namespace Qt::StringLiterals;
using Platform::AppIntents::IntentBusService;
using Platform::AppIntents::IntentRegistry;

namespace {

// The list source succeeds with nothing and the catalogue has no apps, so the failure the tests
// look for comes from the argument and not from missing data.
IntentRegistry quilletIntents() {
    return QuilletIntents::registry(
        [](WorkflowListType) -> Concurrency::Task<Kelto_Release_GetWorkflows::ListsOrFailure> {
            co_return Kelto_Release_GetWorkflows::ListsOrFailure::success({});
        },
        std::make_shared<InstalledAppCatalogue>([] { return QList<InstalledApp>(); },
                                                [] { return QList<InstalledApp>(); }));
}

// The error an intent answers for a list type it does not know.
QStringList intentError(const QString& text) {
    const auto task = quilletIntents().perform(u"GetWorkflows"_s, {text});
    // The result is read without waiting, so the task must have finished by the time perform()
    // returns.
    EXPECT_TRUE(task.isFinished());
    EXPECT_TRUE(task.value().isFailure());
    return {task.value().error().message};
}

// The same call from another program on the session bus: the reply it gets, and the line logged.
QStringList intentOnTheBus(const QString& text) {
    TestSupport::PrivateSessionBus bus;
    EXPECT_TRUE(bus.isRunning()) << "needs dbus-daemon";
    // Capturing starts before the service exists, so its log line for the call cannot be missed.
    Platform::UnifiedLog::LogCapture log;
    IntentBusService service(quilletIntents(), QuilletIntents::interfaceName());
    EXPECT_EQ(service.publish(bus.connect(), QuilletIntents::busName(), QuilletIntents::objectPath()),
              IntentBusService::PublishResult::published);
    QDBusMessage call =
        QDBusMessage::createMethodCall(QuilletIntents::busName(), QuilletIntents::objectPath(),
                                       QuilletIntents::interfaceName(), u"GetWorkflows"_s);
    call.setArguments({text});
    // Asynchronous because the service answers from this same process: a blocking call would hold
    // up the event loop that has to deliver the request, whereas qWaitFor keeps it running.
    QDBusPendingCall pending = bus.connect().asyncCall(call);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 30000));
    // Pins the reason for the refusal: another error, such as an unknown method or a timeout,
    // would also be short and would prove nothing about quoting.
    EXPECT_EQ(pending.reply().errorName(), u"org.freedesktop.DBus.Error.InvalidArgs"_s);
    const QStringList answered = log.messages("IntentBusService").filter(u"GetWorkflows answered"_s);
    EXPECT_EQ(answered.size(), 1);
    // The reply and the log line are returned together, so both face the same checks.
    return QStringList{pending.reply().errorMessage()} + answered;
}

// A URL whose callback has a scheme nothing opens: the line logged.
QStringList urlCallback(const QString& text) {
    Platform::UnifiedLog::LogCapture log;
    // Refuses whatever it is asked to open, so the test launches nothing.
    URLSchemeRouter router(u"quillet"_s, [](const QUrl&) -> std::optional<Error> {
        return Error(u"Opener"_s, 1, u"refused by the test"_s);
    });
    router.route(QString(), [] {});
    // The text lands where the callback's scheme stands: "abc" would give x-success=abc:done.
    router.handle(u"quillet://x?x-success="_s + text + u":done"_s);
    return log.messages("URLSchemeRouter");
}

// A second start's request for a URL of another scheme: the line logged.
QStringList socketRequest(const QString& text) {
    Concurrency::TestClockScope clock;
    Platform::UnifiedLog::LogCapture log;
    const auto folder = Platform::PrivateRuntimeFolder::location();
    std::string reason;
    EXPECT_TRUE(Platform::PrivateRuntimeFolder::ensure(folder, &reason)) << reason;
    Platform::SingleInstanceServer server(QString::fromStdString(folder.string()));
    EXPECT_EQ(server.start(), Platform::SingleInstanceServer::StartResult::Listening);

    // The frame is a header that starts with the body's length as a big-endian 32-bit number, then
    // the body. For "abc" the body is "open abc" and the length 8; for the test's text it is
    // 54006.
    const QByteArray body = "open " + text.toUtf8();
    QByteArray frame(Platform::SingleInstanceRequest::headerSize, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), frame.data());
    frame += body;
    // A plain socket sends the frame exactly as built above.
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(
        Platform::SingleInstanceServer::socketPath(QString::fromStdString(folder.string())));
    // The address was zeroed, so the bytes after the copied path terminate it.
    std::copy(path.begin(), path.end(), address.sun_path);
    EXPECT_EQ(::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // The whole frame is sent before the event loop runs again, so it has to fit the socket's
    // buffer. MSG_NOSIGNAL turns a closed connection into a failed expectation instead of a
    // SIGPIPE that would end the test program.
    EXPECT_EQ(::send(peer, frame.constData(), frame.size(), MSG_NOSIGNAL), frame.size());
    // The peer stays open until the server has logged something, so the line is about the request
    // and not about a caller that hung up early.
    EXPECT_TRUE(QTest::qWaitFor([&log] { return !log.messages("SingleInstanceServer").isEmpty(); }, 10000));
    ::close(peer);
    return log.messages("SingleInstanceServer");
}

} // namespace

TEST(CallerText, IsNeverQuotedWholeInAnErrorAReplyOrALogLine) {
    // Letters only, so it can stand as a URL scheme too; long enough to notice, small enough for a socket.
    const QString text = u"a"_s + u"bcdefghij"_s.repeated(6000);
    // The text is 1 + 9 * 6000 = 54001 letters, so the expected note is "(54001 characters)".
    const QString length = u"(%1 characters)"_s.arg(text.size());
    const struct {
        const char* place;
        std::function<QStringList(const QString&)> answers;
        // Whether the place names the text at all (by a prefix and its length).
        bool quotes;
    } places[] = {
        {"intent argument, error", intentError, true},
        {"intent argument, bus reply and log", intentOnTheBus, true},
        {"URL value, callback scheme in the log", urlCallback, true},
        {"socket request, refusal in the log", socketRequest, false},
    };
    for (const auto& place : places) {
        const QStringList answers = place.answers(text);
        // Without an answer the loop below would check nothing and the place would pass unnoticed.
        ASSERT_FALSE(answers.isEmpty()) << place.place;
        for (const QString& answer : answers) {
            // The limit leaves room for a prefix and some wording but is far below the text's
            // 54001 characters. The failure message is cut as well, to keep the test's own output
            // readable.
            EXPECT_LT(answer.size(), 300) << place.place << ": " << answer.left(400).toStdString();
            EXPECT_FALSE(answer.contains(text)) << place.place;
            if (place.quotes) {
                // An opening quote and the first 20 letters must appear, which shows that the
                // message is about this text; a longer prefix is accepted too.
                EXPECT_TRUE(answer.contains(u"\""_s + text.left(20)))
                    << place.place << ": " << answer.toStdString();
                EXPECT_TRUE(answer.contains(length)) << place.place << ": " << answer.toStdString();
            }
        }
    }
}
