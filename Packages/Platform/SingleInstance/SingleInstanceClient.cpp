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
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceServer::socketPath(folder));
    if (!socket.waitForConnected(deadline.remainingTime())) {
        const auto error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError) {
            return Result::NoInstance;
        }
        QLOG_WARNING(QStringLiteral("Could not reach the running instance: %1").arg(socket.errorString()));
        return Result::Failed;
    }

    socket.write(frame);
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState && answer.size() <= maximumAnswerSize &&
           !deadline.hasExpired()) {
        if (socket.bytesToWrite() > 0) {
            socket.waitForBytesWritten(deadline.remainingTime());
        } else {
            socket.waitForReadyRead(deadline.remainingTime());
        }
        answer.append(socket.readAll());
    }
    answer.append(socket.readAll());

    if (answer == "ok") {
        return Result::Delivered;
    }
    if (answer == "refused") {
        return Result::Refused;
    }
    QLOG_WARNING(socket.state() == QLocalSocket::ConnectedState
                     ? QStringLiteral("The running instance did not answer in time")
                     : QStringLiteral("The running instance closed the connection without an answer"));
    return Result::Failed;
}

} // namespace Platform
