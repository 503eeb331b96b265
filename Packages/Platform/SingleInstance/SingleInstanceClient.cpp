#include "SingleInstanceClient.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include "Platform/SingleInstance/SingleInstanceServer.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("SingleInstanceClient")

namespace Platform {

namespace {

// The longest answer the running instance gives ("refused"), and a little more.
constexpr qsizetype maximumAnswerSize = 16;

// Waiting lasts long enough for the running instance to have closed every connection that sends nothing.
static_assert(std::chrono::milliseconds(SingleInstanceClient::defaultTimeoutMilliseconds) >
              4 * SingleInstanceServer::requestTimeLimit);

enum class Attempt { Answered, NoInstance, Unreachable, ClosedWithoutAnswer, TimedOut };

// One connection: the frame sent, and the answer read until the instance closes or the deadline passes.
Attempt attempt(const QString& folder, const QByteArray& frame, const QDeadlineTimer& deadline,
                QByteArray* answer) {
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceServer::socketPath(folder));
    if (!socket.waitForConnected(deadline.remainingTime())) {
        const auto error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError) {
            return Attempt::NoInstance;
        }
        QLOG_WARNING(QStringLiteral("Could not reach the running instance: %1").arg(socket.errorString()));
        return Attempt::Unreachable;
    }

    socket.write(frame);
    while (socket.state() == QLocalSocket::ConnectedState && answer->size() <= maximumAnswerSize &&
           !deadline.hasExpired()) {
        if (socket.bytesToWrite() > 0) {
            socket.waitForBytesWritten(deadline.remainingTime());
        } else {
            socket.waitForReadyRead(deadline.remainingTime());
        }
        answer->append(socket.readAll());
    }
    answer->append(socket.readAll());
    if (*answer == "ok" || *answer == "refused") {
        return Attempt::Answered;
    }
    return socket.state() == QLocalSocket::ConnectedState ? Attempt::TimedOut : Attempt::ClosedWithoutAnswer;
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

    const QDeadlineTimer deadline(timeoutMilliseconds);
    for (int attempts = 1;; ++attempts) {
        QByteArray answer;
        switch (attempt(folder, frame, deadline, &answer)) {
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
