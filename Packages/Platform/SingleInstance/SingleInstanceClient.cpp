#include "SingleInstanceClient.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>

#include "Platform/RuntimeFolder/InstanceSocket.h"
#include "Platform/SingleInstance/SingleInstanceServer.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("SingleInstanceClient")

namespace Platform {

namespace {

// The longest answer the running instance gives ("refused"), and a little more.
constexpr qsizetype maximumAnswerSize = 16;

// Plain sockets rather than QLocalSocket: a second start forwards its request before any Qt application
// object (and its event dispatcher) exists, so it never pays for building the GUI.
class Connection {
public:
    Connection()
        : m_descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Connection() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Waits until `events` can be done on the socket or the deadline passes; false when it passed.
bool waitFor(int descriptor, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd entry{descriptor, events, 0};
        const qint64 remaining = deadline.remainingTime();
        const int ready = ::poll(&entry, 1, remaining < 0 ? -1 : static_cast<int>(remaining));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0;
    }
}

// Waiting lasts long enough for the running instance to have closed every connection that sends nothing.
static_assert(std::chrono::milliseconds(SingleInstanceClient::defaultTimeoutMilliseconds) >
              4 * SingleInstanceServer::requestTimeLimit);

enum class Attempt { Answered, NoInstance, Unreachable, ClosedWithoutAnswer, TimedOut };

// One connection: the frame sent, and the answer read until the instance closes or the deadline passes.
Attempt attempt(const sockaddr_un& address, const QByteArray& frame, const QDeadlineTimer& deadline,
                QByteArray* answer) {
    const Connection connection;
    const int descriptor = connection.descriptor();
    if (descriptor < 0 ||
        ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int code = errno;
        if (code == ENOENT || code == ECONNREFUSED) {
            return Attempt::NoInstance;
        }
        QLOG_WARNING(QStringLiteral("Could not reach the running instance: %1").arg(systemError(code)));
        return Attempt::Unreachable;
    }

    qsizetype written = 0;
    while (written < frame.size()) {
        if (!waitFor(descriptor, POLLOUT, deadline)) {
            return Attempt::TimedOut;
        }
        const ssize_t count =
            ::send(descriptor, frame.constData() + written, static_cast<size_t>(frame.size() - written),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            break;
        }
        written += count;
    }

    bool closed = false;
    while (answer->size() <= maximumAnswerSize && waitFor(descriptor, POLLIN, deadline)) {
        char buffer[maximumAnswerSize + 1];
        const ssize_t count = ::recv(descriptor, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (count <= 0) {
            closed = true;
            break;
        }
        answer->append(buffer, count);
    }
    if (*answer == "ok" || *answer == "refused") {
        return Attempt::Answered;
    }
    return closed ? Attempt::ClosedWithoutAnswer : Attempt::TimedOut;
}

} // namespace

SingleInstanceClient::Result SingleInstanceClient::send(const QString& folder,
                                                        const SingleInstanceRequest& request,
                                                        int timeoutMilliseconds) {
    const QByteArray frame = request.frame();
    const qsizetype bodySize = frame.size() - SingleInstanceRequest::headerSize;
    if (bodySize > SingleInstanceRequest::maximumSize) {
        QLOG_WARNING(QStringLiteral("Did not pass %1 bytes to the running instance: more than it accepts")
                         .arg(bodySize));
        return Result::Refused;
    }

    // The path as the running instance names it, without linking the instance's side of the channel.
    const std::string path = InstanceSocket::path(QFile::encodeName(folder).toStdString()).native();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        QLOG_WARNING(QStringLiteral("Could not reach the running instance: the socket's path is too long"));
        return Result::Failed;
    }
    path.copy(address.sun_path, path.size());

    const QDeadlineTimer deadline(timeoutMilliseconds);
    for (int attempts = 1;; ++attempts) {
        QByteArray answer;
        switch (attempt(address, frame, deadline, &answer)) {
        case Attempt::Answered:
            return answer == "ok" ? Result::Delivered : Result::Refused;
        case Attempt::NoInstance:
            return Result::NoInstance;
        case Attempt::Unreachable:
            return Result::Failed;
        case Attempt::TimedOut:
            QLOG_WARNING(QStringLiteral("The running instance did not answer in time"));
            return Result::Failed;
        case Attempt::ClosedWithoutAnswer:
            // The instance closes connections that hold a place without sending, and ours may have looked
            // like one before its request arrived: it was not read, so it is sent again.
            if (attempts < maximumAttempts && !deadline.hasExpired()) {
                continue;
            }
            QLOG_WARNING(QStringLiteral("The running instance closed the connection without an answer"));
            return Result::Failed;
        }
    }
}

} // namespace Platform
