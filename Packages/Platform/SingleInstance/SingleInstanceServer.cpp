#include "SingleInstanceServer.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <QFile>
#include <QLocalSocket>

#include "Platform/SingleInstance/PeerCredentials.h"
#include "Platform/SingleInstance/SingleInstanceConnection.h"
#include "Platform/SingleInstance/SingleInstanceRequest.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("SingleInstanceServer")

namespace Platform {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

SingleInstanceServer::SingleInstanceServer(QString folder, uid_t allowedUser, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_allowedUser(allowedUser) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceServer::acceptConnections);
}

SingleInstanceServer::~SingleInstanceServer() {
    // The socket goes before the lock, so a successor never finds our socket while holding the lock.
    m_server.close();
    if (m_lockDescriptor >= 0) {
        ::close(m_lockDescriptor);
    }
}

QString SingleInstanceServer::socketPath(const QString& folder) {
    return folder + QStringLiteral("/single-instance.socket");
}

SingleInstanceServer::StartResult SingleInstanceServer::start() {
    const QByteArray lockPath = QFile::encodeName(m_folder + QStringLiteral("/single-instance.lock"));
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        QLOG_ERROR(QStringLiteral("Could not open the instance lock: %1").arg(systemError()));
        return StartResult::Failed;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (!held) {
            QLOG_ERROR(QStringLiteral("Could not take the instance lock: %1").arg(systemError()));
        }
        ::close(lock);
        return held ? StartResult::AnotherInstanceRunning : StartResult::Failed;
    }

    // With the lock ours, a socket still there was left by an instance that is gone.
    const QString path = socketPath(m_folder);
    if (QFile::exists(path)) {
        QLOG_INFO(QStringLiteral("Replacing a single-instance socket left behind by an earlier instance"));
        QLocalServer::removeServer(path);
    }
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(path)) {
        QLOG_ERROR(
            QStringLiteral("Could not listen on the single-instance socket: %1").arg(m_server.errorString()));
        ::close(lock);
        return StartResult::Failed;
    }
    if (::chmod(QFile::encodeName(path).constData(), 0600) != 0) {
        QLOG_WARNING(QStringLiteral("Could not restrict the single-instance socket: %1").arg(systemError()));
    }
    m_lockDescriptor = lock;
    return StartResult::Listening;
}

void SingleInstanceServer::acceptConnections() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        const auto peer = PeerCredentials::peerUser(socket->socketDescriptor());
        if (!PeerCredentials::isAllowed(peer, m_allowedUser)) {
            QLOG_WARNING(
                peer ? QStringLiteral("Refused a connection from user %1 on the single-instance socket")
                           .arg(*peer)
                     : QStringLiteral("Refused a connection on the single-instance socket: its user is "
                                      "unknown"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new SingleInstanceConnection(socket, this);
        connect(connection, &SingleInstanceConnection::bodyReceived, this,
                [this, connection](const QByteArray& body) { handleBody(connection, body); });
        connect(connection, &SingleInstanceConnection::frameRefused, this,
                [this, connection](const QString& reason) { refuse(connection, reason); });
    }
}

void SingleInstanceServer::handleBody(SingleInstanceConnection* connection, const QByteArray& body) {
    QString refusal;
    const auto request = SingleInstanceRequest::fromBody(body, &refusal);
    if (!request) {
        refuse(connection, refusal);
        return;
    }
    connection->answer(true);
    if (request->kind() == SingleInstanceRequest::Kind::Reopen) {
        emit reopenRequested();
    } else {
        emit urlsReceived(request->urls());
    }
}

void SingleInstanceServer::refuse(SingleInstanceConnection* connection, const QString& reason) {
    QLOG_WARNING(QStringLiteral("Refused a message on the single-instance socket: %1").arg(reason));
    connection->answer(false);
}

} // namespace Platform
