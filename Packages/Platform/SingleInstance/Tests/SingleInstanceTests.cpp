/*
 * Runs real servers and clients against each other in one process, over a socket in the folder
 * that the fixture prepares. Blocking clients run on another thread through serveWhile() while the
 * test thread turns the event loop. Raw clients send or hold back bytes themselves, and the server
 * reacts to them once serveUntil() or serveBriefly() turns the loop. Time limits and retries
 * follow the fixture's test clock, which moves when a test advances it, and its count of scheduled
 * calls shows how many connections have a limit running.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/RuntimeFolder/InstanceSocket.h"
#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "Platform/SingleInstance/PeerCredentials.h"
#include "Platform/SingleInstance/SingleInstanceClient.h"
#include "Platform/SingleInstance/SingleInstanceServer.h"
#include "Platform/SingleInstance/Testing/ServeWhile.h"
#include "Platform/UnifiedLog/LogCapture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Platform::SingleInstanceClient;
using Platform::SingleInstanceRequest;
using Platform::SingleInstanceServer;
using Platform::Testing::serveWhile;

namespace {

// A path that is too long is cut to leave room for the terminating zero, which the zeroed
// structure already holds.
sockaddr_un socketAddress(const QString& path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(),
                std::min<size_t>(native.size(), sizeof(address.sun_path) - 1));
    return address;
}

// Serves the event loop until the condition holds (or gives up after a while).
template <typename Condition>
bool serveUntil(Condition condition) {
    // This deadline runs on real time, so a test clock that stands still cannot make the loop
    // endless.
    const QDeadlineTimer deadline(10s);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asked once more, so a condition that came true in the last turn counts. It is called many
    // times and must bear that.
    return condition();
}

// Serves the event loop for a few turns, long enough for the server to see what is already there.
void serveBriefly() {
    // Twenty turns of about 5 ms at most, 100 ms in all. A turn with nothing pending returns at
    // once, so this suits events that are already there; use serveUntil() for those still to come.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// A raw client that connects without waiting for room in a full backlog: -1 when there is none.
int connectRawWithoutWaiting(const QString& socketPath) {
    // With SOCK_NONBLOCK, connect() on a Unix socket fails at once when the backlog is full. A
    // blocking one would wait for the server, which runs on this same thread, and never return.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = socketAddress(socketPath);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// A connected raw client; the server may not have accepted it yet. -1 when nobody listens.
int connectRaw(const QString& socketPath) {
    // connect() returns as soon as the connection is queued, before any accept, so this may be
    // called on the server's own thread while the backlog has room.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddress(socketPath);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Reads until the server closes the connection, and closes the client's end.
QByteArray receiveAll(int descriptor) {
    // Blocks until the end of the stream or an error. While the server lives on the test thread,
    // call this inside serveWhile(), or the server could never answer.
    QByteArray answer;
    char buffer[64];
    ssize_t received = 0;
    while ((received = ::recv(descriptor, buffer, sizeof(buffer), 0)) > 0) {
        answer.append(buffer, received);
    }
    ::close(descriptor);
    return answer;
}

// Whether the server has closed the connection (without waiting for it).
bool closedByServer(int descriptor) {
    char byte = 0;
    // Zero means the end of the stream, EAGAIN an open connection with nothing to read, and other
    // errors count as closed. A byte that is there is consumed and counts as open, so an answer
    // not yet read would be damaged.
    const ssize_t received = ::recv(descriptor, &byte, 1, MSG_DONTWAIT);
    return received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// A server whose next accepts fail as they do in a process that has run out of file descriptors. (Using
// the descriptors up for real would starve the sanitizers too, which need a pipe to check a pointer.)
class ServerOutOfDescriptors : public SingleInstanceServer {
public:
    using SingleInstanceServer::SingleInstanceServer;
    // Accepts still to fail. acceptPeer() counts it down, so a test can also read from it how
    // often the server has tried.
    int failures = 0;

protected:
    int acceptPeer(int listenDescriptor) override {
        if (failures > 0) {
            --failures;
            // acceptConnections() reads errno after a -1, so it has to be set as accept4() would.
            // The peer is not touched and stays in the backlog for the next try.
            errno = EMFILE;
            return -1;
        }
        return SingleInstanceServer::acceptPeer(listenDescriptor);
    }
};

// A client that sends any bytes at all and returns what comes back until the server closes.
QByteArray exchangeRaw(const QString& socketPath, const QByteArray& bytes) {
    // Blocking from connect to the last byte, so the tests run it through serveWhile().
    const int descriptor = connectRaw(socketPath);
    if (descriptor < 0) {
        return "no connection";
    }
    // send() may take only part of the bytes, so the rest goes in further rounds. MSG_NOSIGNAL
    // turns writing to a closed connection into an error; the signal would otherwise end the whole
    // test process. The answer is read even after a send that broke off.
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written =
            ::send(descriptor, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            break; // The server may stop reading once it has seen enough.
        }
        sent += written;
    }
    return receiveAll(descriptor);
}

// The declared size is separate from the body so that a test can announce something else: an empty
// body with 65537 declares one byte more than the limit and sends none of it.
QByteArray frameWithBody(const QByteArray& body, quint32 declaredSize) {
    QByteArray frame(SingleInstanceRequest::headerSize, '\0');
    qToBigEndian(declaredSize, frame.data());
    return frame + body;
}

QByteArray frameWithBody(const QByteArray& body) {
    return frameWithBody(body, static_cast<quint32>(body.size()));
}

// Keeps the file type, so callers can use S_ISSOCK() or S_ISDIR() and mask with 07777 for the
// permissions.
mode_t modeOf(const QString& path) {
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode;
}

// Gives each test a ready folder, a log capture and a test clock. The servers are locals of the
// test bodies, so they are gone before these members are destroyed.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        const auto folder = Platform::PrivateRuntimeFolder::location();
        std::string reason;
        // A fatal failure here keeps the test body from running with an empty m_folder.
        ASSERT_TRUE(Platform::PrivateRuntimeFolder::ensure(folder, &reason)) << reason;
        m_folder = QString::fromStdString(folder.string());
    }

    // The client blocks until it has its result, so it needs the other thread. The request is
    // copied into the lambda, and m_folder is only read there.
    SingleInstanceClient::Result send(const SingleInstanceRequest& request) {
        return serveWhile([this, request] { return SingleInstanceClient::send(m_folder, request); });
    }

    QString m_folder;
    Platform::UnifiedLog::LogCapture m_log;
    Concurrency::TestClockScope m_clock;
};

} // namespace

TEST_F(SingleInstance, ASecondStartHandsItsURLsToTheRunningInstance) {
    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy urls(&server, &SingleInstanceServer::urlsReceived);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);

    // The percent escapes and the callback URL inside the query must arrive exactly as sent:
    // nothing on the way may decode or normalize them.
    const QStringList sent{u"quillet://run-workflow?id=WF-1&input=%20a%20&x-success=cb://ok"_s,
                           u"quillet://workflows?x-success=cb://x"_s};
    EXPECT_EQ(send(SingleInstanceRequest::openURLs(sent)), SingleInstanceClient::Result::Delivered);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.first().first().toStringList(), sent);

    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::Delivered);
    EXPECT_EQ(reopens.size(), 1);
    EXPECT_EQ(urls.size(), 1);
    EXPECT_TRUE(m_log.messages("SingleInstanceServer").isEmpty());
}

// The lock, not the socket, turns the second server away, and its attempt must leave the first
// one's socket in working order, hence the delivery right after it. Once the first is gone a
// client finds no instance until start() is called again, which works on the same object.
TEST_F(SingleInstance, OnlyOneInstanceListensAndASuccessorTakesOver) {
    auto first = std::make_unique<SingleInstanceServer>(m_folder);
    ASSERT_EQ(first->start(), SingleInstanceServer::StartResult::Listening);

    SingleInstanceServer second(m_folder);
    EXPECT_EQ(second.start(), SingleInstanceServer::StartResult::AnotherInstanceRunning);
    QSignalSpy reopens(first.get(), &SingleInstanceServer::reopenRequested);
    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::Delivered);
    EXPECT_EQ(reopens.size(), 1);

    first.reset();
    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::NoInstance);
    ASSERT_EQ(second.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy secondReopens(&second, &SingleInstanceServer::reopenRequested);
    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::Delivered);
    EXPECT_EQ(secondReopens.size(), 1);
}

TEST_F(SingleInstance, ASocketLeftBehindIsReplaced) {
    const QString path = SingleInstanceServer::socketPath(m_folder);
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = socketAddress(path);
    // bind() creates the file and close() does not remove it, so this leaves what an instance that
    // ended without its destructor would leave.
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);
    ASSERT_TRUE(S_ISSOCK(modeOf(path)));
    // The file exists but nobody listens, which the client must report just like a missing socket.
    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::NoInstance);

    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);
    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::Delivered);
    EXPECT_EQ(reopens.size(), 1);
    EXPECT_EQ(m_log.messages("SingleInstanceServer"),
              QStringList{u"Replacing a single-instance socket left behind by an earlier instance"_s});
}

TEST_F(SingleInstance, FolderSocketAndLockAreTheUsersAlone) {
    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);

    const mode_t folder = modeOf(m_folder);
    EXPECT_TRUE(S_ISDIR(folder));
    EXPECT_EQ(folder & 07777, 0700u);
    // bind() gives the socket a mode that depends on the umask, so 0600 here comes from the
    // chmod() in listenOn().
    const mode_t socket = modeOf(SingleInstanceServer::socketPath(m_folder));
    EXPECT_TRUE(S_ISSOCK(socket));
    EXPECT_EQ(socket & 07777, 0600u);
    EXPECT_EQ(modeOf(m_folder + u"/single-instance.lock"_s) & 07777, 0600u);
}

TEST_F(SingleInstance, ProcessesOfOtherUsersAreNotHeard) {
    // Allowing the next user number makes this process itself the stranger, so no second account
    // is needed.
    SingleInstanceServer server(m_folder, ::geteuid() + 1);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);

    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::Failed);
    EXPECT_EQ(reopens.size(), 0);
    // The client tries a few times, as after a connection closed to make room, and each is refused.
    EXPECT_EQ(
        m_log.messages("SingleInstanceServer"),
        QStringList(SingleInstanceClient::maximumAttempts,
                    u"Refused a connection from user %1 on the single-instance socket"_s.arg(::geteuid())));
}

TEST_F(SingleInstance, MessagesOtherThanQuilletURLsOrReopenAreRefused) {
    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy urls(&server, &SingleInstanceServer::urlsReceived);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);

    EXPECT_EQ(send(SingleInstanceRequest::openURLs({u"https://example.com"_s})),
              SingleInstanceClient::Result::Refused);

    // The text before the filling is 19 bytes long, so the body comes to 19 + 65517 = 65536 bytes,
    // exactly the limit. One more 'a' gives the 65537 of a case below.
    const QByteArray longest =
        "open quillet://x?d=" + QByteArray(SingleInstanceRequest::maximumSize - 19, 'a');
    // The frame announced as too large sends no body, so it has to be refused from its size field
    // alone; a server waiting for the rest would not answer. The huge size must be read as
    // unsigned, or 0xffffffff would become -1 and pass as small.
    const struct {
        const char* what;
        QByteArray bytes;
        QByteArray answer;
        QString logged;
    } cases[] = {
        {"file callback only", frameWithBody("open file:///etc/passwd"), "refused",
         u"only quillet: URLs are accepted"_s},
        {"garbage", frameWithBody("\x01\x02 hello"), "refused",
         u"the message is neither a reopen request nor a list of URLs"_s},
        {"empty frame", frameWithBody({}), "refused", u"the message is empty"_s},
        {"announced too large", frameWithBody({}, 64 * 1024 + 1), "refused",
         u"the message is too large (65537 bytes)"_s},
        {"sent too large", frameWithBody(longest + 'a'), "refused",
         u"the message is too large (65537 bytes)"_s},
        {"huge size field", frameWithBody("reopen", 0xffffffffu), "refused",
         u"the message is too large (4294967295 bytes)"_s},
    };
    for (const auto& testCase : cases) {
        // Emptied for each case, so the comparison below also shows that a refusal logs exactly
        // one line.
        m_log.clear();
        const QString path = SingleInstanceServer::socketPath(m_folder);
        const QByteArray bytes = testCase.bytes;
        EXPECT_EQ(serveWhile([path, bytes] { return exchangeRaw(path, bytes); }), testCase.answer)
            << testCase.what;
        EXPECT_EQ(m_log.messages("SingleInstanceServer"),
                  QStringList{u"Refused a message on the single-instance socket: "_s + testCase.logged})
            << testCase.what;
    }
    EXPECT_EQ(urls.size(), 0);
    EXPECT_EQ(reopens.size(), 0);

    // The limit itself is still accepted, and a frame may arrive in pieces.
    ASSERT_EQ(longest.size(), SingleInstanceRequest::maximumSize);
    const QString path = SingleInstanceServer::socketPath(m_folder);
    EXPECT_EQ(serveWhile([path, longest] { return exchangeRaw(path, frameWithBody(longest)); }), "ok");
    ASSERT_EQ(urls.size(), 1);
    // mid(5) drops "open " and leaves the URL.
    EXPECT_EQ(urls.first().first().toStringList(), QStringList{QString::fromLatin1(longest.mid(5))});
}

TEST_F(SingleInstance, AFailedAcceptLeavesTheSocketListening) {
    ServerOutOfDescriptors server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);
    const QString path = SingleInstanceServer::socketPath(m_folder);
    // The first failure comes when the connection arrives, the other two at the first and second
    // retry, so the third retry succeeds.
    server.failures = 3;
    // Connecting works although accepts fail, because the connection only has to be queued. Its
    // request waits there with it.
    const int waiting = connectRaw(path);
    ASSERT_GE(waiting, 0);
    const QByteArray frame = SingleInstanceRequest::reopen().frame();
    ASSERT_EQ(::send(waiting, frame.constData(), frame.size(), MSG_NOSIGNAL), frame.size());

    // Logged once while it lasts; accepting pauses and is tried again, and the socket stays.
    const QStringList failed{u"Could not accept a connection on the single-instance socket: "_s +
                             QString::fromLocal8Bit(std::strerror(EMFILE))};
    ASSERT_TRUE(serveUntil([&server] { return server.failures == 2; }));
    // With the notifier still enabled, the waiting peer would use up the remaining failures during
    // these turns.
    serveBriefly();
    EXPECT_EQ(server.failures, 2) << "no busy loop while accepting fails";
    for (const int left : {1, 0}) {
        // Advancing runs the retry that is due, and resumeAccepting() accepts directly, so the
        // count has changed before the event loop turns again.
        m_clock->advance(SingleInstanceServer::acceptRetryDelay);
        EXPECT_EQ(server.failures, left);
        serveBriefly();
    }
    EXPECT_EQ(m_log.messages("SingleInstanceServer"), failed);
    EXPECT_TRUE(S_ISSOCK(modeOf(path)));
    EXPECT_EQ(reopens.size(), 0);

    // The peer that waited is served once accepting works again, and so are later ones.
    m_clock->advance(SingleInstanceServer::acceptRetryDelay);
    EXPECT_EQ(serveWhile([waiting] { return receiveAll(waiting); }), "ok");
    EXPECT_EQ(reopens.size(), 1);
    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::Delivered);
    EXPECT_EQ(reopens.size(), 2);
    EXPECT_EQ(m_log.messages("SingleInstanceServer"),
              failed + QStringList{u"Accepting connections on the single-instance socket again"_s});
}

TEST_F(SingleInstance, AConnectionThatDoesNotFinishItsRequestInTimeIsClosed) {
    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    const int idle = connectRaw(SingleInstanceServer::socketPath(m_folder));
    ASSERT_GE(idle, 0);
    ASSERT_EQ(::send(idle, "\0\0", 2, MSG_NOSIGNAL), 2); // half a header, then nothing
    // The scheduled call is this connection's time limit. Advancing the clock before it exists
    // would not count towards it.
    ASSERT_TRUE(serveUntil([this] { return m_clock->scheduledCount() == 1; })) << "never accepted";

    // First 499 ms, when the connection must still be open, then the last one, which brings the
    // total to exactly 500.
    m_clock->advance(SingleInstanceServer::requestTimeLimit - 1ms);
    serveBriefly();
    EXPECT_FALSE(closedByServer(idle));
    m_clock->advance(1ms);
    EXPECT_TRUE(serveUntil([idle] { return closedByServer(idle); }));
    ::close(idle);
    EXPECT_EQ(
        m_log.messages("SingleInstanceServer"),
        QStringList{u"Closed a connection on the single-instance socket that did not finish in time"_s});
    // The timed-out connection must not affect later ones.
    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::Delivered);
}

// The limit is the peer's: a request that arrived while the event loop was busy is served, and a
// connection already answered keeps its answer, when the limit passes before the loop turns again.
TEST_F(SingleInstance, TheTimeLimitNeverDropsARequestThatArrivedInTime) {
    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);
    const QString path = SingleInstanceServer::socketPath(m_folder);
    const QByteArray frame = SingleInstanceRequest::reopen().frame();
    const auto rest = static_cast<size_t>(frame.size() - 2);

    const int late = connectRaw(path);
    ASSERT_GE(late, 0);
    // Two bytes of the size field are enough to get the connection accepted and its limit started
    // without completing a request.
    ASSERT_EQ(::send(late, frame.constData(), 2, MSG_NOSIGNAL), 2);
    ASSERT_TRUE(serveUntil([this] { return m_clock->scheduledCount() == 1; })) << "never accepted";
    serveBriefly();
    // The event loop is not turned between this send and the advance below, so the rest lies
    // unread in the socket when the limit passes.
    ASSERT_EQ(::send(late, frame.constData() + 2, rest, MSG_NOSIGNAL), static_cast<ssize_t>(rest));
    m_clock->advance(SingleInstanceServer::requestTimeLimit);
    // Checked without turning the loop: the request must have been read and handled while the
    // limit was being dealt with.
    EXPECT_EQ(reopens.size(), 1) << "read when the limit passed";
    EXPECT_EQ(serveWhile([late] { return receiveAll(late); }), "ok");

    const int answered = connectRaw(path);
    ASSERT_GE(answered, 0);
    ASSERT_EQ(::send(answered, frame.constData(), frame.size(), MSG_NOSIGNAL), frame.size());
    ASSERT_TRUE(serveUntil([&reopens] { return reopens.size() == 2; }));
    // Answering ends the limit even though the client has not read its answer yet, so the advance
    // that follows has nothing to cut off.
    EXPECT_EQ(m_clock->scheduledCount(), 0) << "no limit left for an answered connection";
    m_clock->advance(SingleInstanceServer::requestTimeLimit);
    EXPECT_EQ(serveWhile([answered] { return receiveAll(answered); }), "ok");
    EXPECT_TRUE(m_log.messages("SingleInstanceServer").isEmpty());
}

TEST_F(SingleInstance, AWaitingRequestTakesThePlaceOfTheOldestConnectionThatSendsNothing) {
    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);
    const QString path = SingleInstanceServer::socketPath(m_folder);
    std::vector<int> silent;
    for (int i = 0; i < SingleInstanceServer::maximumConnections; ++i) {
        silent.push_back(connectRaw(path));
        ASSERT_GE(silent.back(), 0);
        // Taken up one by one, so their age is their order.
        ASSERT_TRUE(serveUntil([this, i] { return m_clock->scheduledCount() == i + 1; }));
    }

    // Every place is taken by a connection that sends nothing; a request comes.
    const int waiting = connectRaw(path);
    ASSERT_GE(waiting, 0);
    const QByteArray frame = SingleInstanceRequest::reopen().frame();
    ASSERT_EQ(::send(waiting, frame.constData(), frame.size(), MSG_NOSIGNAL), frame.size());
    // Served although all 8 places were taken, because the request arrived with its bytes.
    EXPECT_EQ(serveWhile([waiting] { return receiveAll(waiting); }), "ok");
    EXPECT_EQ(reopens.size(), 1);
    EXPECT_LE(m_clock->scheduledCount(), SingleInstanceServer::maximumConnections);

    // The oldest silent one made room; the others keep their places until their time is up.
    EXPECT_TRUE(closedByServer(silent.front()));
    // The clock has not been advanced, so none of these can have timed out: a closed one would
    // mean that more than one place was given away.
    for (std::size_t i = 1; i < silent.size(); ++i) {
        EXPECT_FALSE(closedByServer(silent[i])) << i;
    }
    EXPECT_EQ(
        m_log.messages("SingleInstanceServer"),
        QStringList{u"Closed 1 connections on the single-instance socket that had sent nothing, to serve "
                    "the ones waiting"_s});
    for (const int descriptor : silent) {
        ::close(descriptor);
    }
}

TEST_F(SingleInstance, ManyStartsAtOnceAreEachAnswered) {
    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);
    const QString path = SingleInstanceServer::socketPath(m_folder);
    const QByteArray frame = SingleInstanceRequest::reopen().frame();
    // All waiting before the instance reads any: more than it holds at once, none of them idle.
    std::vector<int> starts;
    // 6 * 8 = 48 requests, under the 64 that one turn takes up. None of them is silent, so the
    // server has to go over its 8 places for a while rather than turn one away.
    for (int i = 0; i < 6 * SingleInstanceServer::maximumConnections; ++i) {
        starts.push_back(connectRaw(path));
        ASSERT_GE(starts.back(), 0);
        ASSERT_EQ(::send(starts.back(), frame.constData(), frame.size(), MSG_NOSIGNAL), frame.size());
    }
    // They are read one after another, whatever order the server answers in: an answer waits in
    // its socket until its turn comes.
    const auto answers = serveWhile([starts] {
        QByteArrayList received;
        for (const int descriptor : starts) {
            received.append(receiveAll(descriptor));
        }
        return received;
    });
    EXPECT_EQ(answers, QByteArrayList(static_cast<qsizetype>(starts.size()), "ok"));
    EXPECT_EQ(reopens.size(), static_cast<qsizetype>(starts.size()));
    // An empty log shows that no connection was closed to make room, refused or timed out.
    EXPECT_TRUE(m_log.messages("SingleInstanceServer").isEmpty());
}

TEST_F(SingleInstance, ThousandsOfIdleConnectionsDoNotKeepASecondStartOut) {
    constexpr std::size_t idleCount = 3000;
    // Both ends of every connection live in this process.
    rlimit original = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    // Two descriptors per connection and 256 for everything else: 2 * 3000 + 256 = 6256.
    const rlim_t needed = 2 * idleCount + 256;
    if (original.rlim_cur < needed) {
        ASSERT_GE(original.rlim_max, needed) << "the descriptor limit cannot be raised far enough";
        // Copied so that the hard limit stays as it is: a process without privileges could not
        // raise it again afterwards.
        rlimit raised = original;
        raised.rlim_cur = needed;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    }
    // Declared before the server and the idle list's guard, so it runs after both have closed
    // their descriptors.
    const auto restoreLimit = qScopeGuard([&original] { ::setrlimit(RLIMIT_NOFILE, &original); });

    SingleInstanceServer server(m_folder);
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy urls(&server, &SingleInstanceServer::urlsReceived);
    const QString path = SingleInstanceServer::socketPath(m_folder);

    // Held open without a byte sent, queued ahead of the second start as far as the backlog allows; when
    // it is full, the instance takes some up before more connect.
    std::vector<int> idle;
    // The list counts client ends, not places held: once the server's places are full it closes
    // silent newcomers, and their client ends stay in the list all the same.
    while (idle.size() < idleCount) {
        const int descriptor = connectRawWithoutWaiting(path);
        if (descriptor >= 0) {
            idle.push_back(descriptor);
        } else {
            // The backlog is full. Turning the loop lets the server take peers out of it, which
            // makes room for the next attempt.
            serveBriefly();
        }
    }
    const auto closeIdle = qScopeGuard([&idle] {
        for (const int descriptor : idle) {
            ::close(descriptor);
        }
    });

    // The idle ones never time out here (the clock stands still): only making room lets the start in.
    QElapsedTimer elapsed;
    elapsed.start();
    const auto result = serveWhile([this] {
        return SingleInstanceClient::send(m_folder,
                                          SingleInstanceRequest::openURLs({u"quillet://workflows"_s}));
    });
    const qint64 milliseconds = elapsed.elapsed();
    EXPECT_EQ(result, SingleInstanceClient::Result::Delivered);
    EXPECT_EQ(urls.size(), 1);
    // Idle connections that are held have a limit running, so this count shows that the flood did
    // not push the server beyond its places.
    EXPECT_LE(m_clock->scheduledCount(), SingleInstanceServer::maximumConnections);
    // The time is recorded and printed but not checked, so a slow machine does not fail the test
    // here.
    RecordProperty("forwardMilliseconds", static_cast<int>(milliseconds));
    std::cout << "forwarded past " << idleCount << " idle connections in " << milliseconds << " ms\n";
}

// quillet_cli asks this way whether Quillet runs.
TEST_F(SingleInstance, AVisitorThatHangsUpTellsARunningInstanceFromAGoneOne) {
    const std::filesystem::path folder = m_folder.toStdString();
    // No server has been started yet, so there is nothing to connect to.
    EXPECT_FALSE(Platform::InstanceSocket::isAnswered(folder));
    auto server = std::make_unique<SingleInstanceServer>(m_folder);
    ASSERT_EQ(server->start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy reopens(server.get(), &SingleInstanceServer::reopenRequested);

    // Called on the server's own thread without turning the loop, so being queued in the backlog
    // has to be enough for a yes.
    EXPECT_TRUE(Platform::InstanceSocket::isAnswered(folder));
    // Now the server meets a peer that came and left without a byte. That must pass without a log
    // line, neither as a refusal nor as a timeout.
    serveBriefly();
    EXPECT_TRUE(m_log.messages("SingleInstanceServer").isEmpty());
    EXPECT_EQ(send(SingleInstanceRequest::reopen()), SingleInstanceClient::Result::Delivered);
    EXPECT_EQ(reopens.size(), 1);

    server.reset();
    EXPECT_FALSE(Platform::InstanceSocket::isAnswered(folder));
}

TEST_F(SingleInstance, ARequestLargerThanTheLimitIsNotSent) {
    const QString url = u"quillet://x?d="_s + QString(SingleInstanceRequest::maximumSize, u'a');
    // No server runs and the event loop is not turned, so the refusal has to come from the client
    // itself. Had it tried to connect, the result would be NoInstance.
    EXPECT_EQ(SingleInstanceClient::send(m_folder, SingleInstanceRequest::openURLs({url})),
              SingleInstanceClient::Result::Refused);
}

TEST(PeerCredentials, TheKernelNamesThePeersUser) {
    int pair[2] = {-1, -1};
    // Both ends belong to this process, so the user reported for the peer must be its own.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    EXPECT_EQ(Platform::PeerCredentials::peerUser(pair[0]), ::geteuid());
    ::close(pair[0]);
    ::close(pair[1]);
    // An invalid descriptor must give no user at all. A default of 0 would read as root.
    EXPECT_EQ(Platform::PeerCredentials::peerUser(-1), std::nullopt);
}

// The users must be equal: root gets no exception when user 1000 is allowed, nor the other way
// round, and a peer whose user is unknown is refused.
TEST(PeerCredentials, OnlyTheSameUserIsAllowed) {
    const struct {
        std::optional<uid_t> peer;
        uid_t user;
        bool allowed;
    } cases[] = {
        {1000, 1000, true}, {0, 0, true},     {1001, 1000, false},
        {0, 1000, false},   {1000, 0, false}, {std::nullopt, 1000, false},
    };
    for (const auto& testCase : cases) {
        // The -1 serves the failure message alone: uid_t is unsigned on Linux, so an unknown peer
        // is printed as 4294967295.
        EXPECT_EQ(Platform::PeerCredentials::isAllowed(testCase.peer, testCase.user), testCase.allowed)
            << testCase.peer.value_or(-1) << " " << testCase.user;
    }
}
