/*
 * Lets one process per folder listen on a Unix socket and turns what its peers send into signals.
 * start() takes a file lock before listenOn() touches the socket path. After that the notifier
 * calls acceptConnections(), which passes descriptors to serve(), and the connection objects
 * report back to handleBody() or refuse(). m_acceptFailing and m_closedForRoom carry over between
 * turns of the event loop, so that a lasting failure or a flood gives one log line.
 */
#include "SingleInstanceServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>

#include "Concurrency/Clock.h"
#include "Platform/RuntimeFolder/InstanceSocket.h"
#include "Platform/SingleInstance/PeerCredentials.h"
#include "Platform/SingleInstance/SingleInstanceConnection.h"
#include "Platform/SingleInstance/SingleInstanceRequest.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("SingleInstanceServer")

namespace Platform {

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

QString systemError() {
    return systemError(errno);
}

} // namespace

SingleInstanceServer::SingleInstanceServer(QString folder, uid_t allowedUser, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_allowedUser(allowedUser) {}

// The retry goes first because its callback uses the notifier. If start() never succeeded, both
// descriptors are still -1 and the running instance's socket is left alone.
SingleInstanceServer::~SingleInstanceServer() {
    m_retry.cancel();
    // The socket goes before the lock, so a successor never finds our socket while holding the lock.
    if (m_listenDescriptor >= 0) {
        // Destroyed before the descriptor is closed, or it would watch a number that the kernel
        // may give to another file.
        m_notifier.reset();
        ::unlink(QFile::encodeName(socketPath(m_folder)).constData());
        ::close(m_listenDescriptor);
    }
    // Closing releases the lock. The file stays: if it were removed, one process could lock the
    // old file and another a new one at the same path.
    if (m_lockDescriptor >= 0) {
        ::close(m_lockDescriptor);
    }
}

QString SingleInstanceServer::socketPath(const QString& folder) {
    return QFile::decodeName(InstanceSocket::path(QFile::encodeName(folder).toStdString()).c_str());
}

// The descriptors are stored only on success, so a failed start holds neither lock nor socket and
// can be tried again on the same object.
SingleInstanceServer::StartResult SingleInstanceServer::start() {
    const QByteArray lockPath = QFile::encodeName(m_folder + QStringLiteral("/single-instance.lock"));
    // O_CLOEXEC keeps the lock from passing to programs started from here, which would hold it
    // after this process ends. O_NOFOLLOW makes a symbolic link fail.
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        QLOG_ERROR(QStringLiteral("Could not open the instance lock: %1").arg(systemError()));
        return StartResult::Failed;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        // Read before logging and close() can change errno. EWOULDBLOCK means that another open of
        // the file has the lock, an expected outcome that is not logged.
        const bool held = errno == EWOULDBLOCK;
        if (!held) {
            QLOG_ERROR(QStringLiteral("Could not take the instance lock: %1").arg(systemError()));
        }
        ::close(lock);
        return held ? StartResult::AnotherInstanceRunning : StartResult::Failed;
    }

    // With the lock ours, a socket still there was left by an instance that is gone.
    const QString path = socketPath(m_folder);
    // bind() fails on a path that exists, so what lies there has to go. lstat() also finds a
    // dangling link, which stat() would miss.
    struct stat existing = {};
    if (::lstat(QFile::encodeName(path).constData(), &existing) == 0) {
        QLOG_INFO(QStringLiteral("Replacing a single-instance socket left behind by an earlier instance"));
        ::unlink(QFile::encodeName(path).constData());
    }
    if (!listenOn(path)) {
        ::close(lock);
        return StartResult::Failed;
    }
    m_lockDescriptor = lock;
    return StartResult::Listening;
}

// Call it with the lock held, since its failure path unlinks the socket path. On false no
// descriptor is left open.
bool SingleInstanceServer::listenOn(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // One byte is kept for the terminating zero, already there because address starts zeroed: with
    // Linux's 108-byte sun_path, 107 bytes still fit.
    if (static_cast<size_t>(native.size()) >= sizeof(address.sun_path)) {
        QLOG_ERROR(QStringLiteral("Could not listen on the single-instance socket: its path is too long"));
        return false;
    }
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));

    // Non-blocking, so that an empty backlog gives EAGAIN, which ends the loop in
    // acceptConnections(), and never stalls the event loop.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        QLOG_ERROR(QStringLiteral("Could not listen on the single-instance socket: %1").arg(systemError()));
        return false;
    }
    // Nobody can connect before listen(), so the mode is right before the first peer arrives.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(native.constData(), 0600) != 0 || ::listen(descriptor, SOMAXCONN) != 0) {
        const int code = errno;
        ::close(descriptor);
        ::unlink(native.constData());
        QLOG_ERROR(
            QStringLiteral("Could not listen on the single-instance socket: %1").arg(systemError(code)));
        return false;
    }
    m_listenDescriptor = descriptor;
    m_notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SingleInstanceServer::acceptConnections);
    return true;
}

// Peers closed for lack of room count towards acceptedPerTurn, interrupted or aborted accepts do
// not. If all 8 places stay taken and 100 silent peers wait, one turn closes 64, the next the
// other 36, and then a single line reports 100.
void SingleInstanceServer::acceptConnections() {
    for (int accepted = 0; accepted < acceptedPerTurn;) {
        const bool full = std::ssize(m_connections) >= maximumConnections;
        if (full && !isPeerWaiting()) {
            backlogDrained();
            return;
        }
        const int descriptor = acceptPeer(m_listenDescriptor);
        if (descriptor >= 0) {
            if (m_acceptFailing) {
                m_acceptFailing = false;
                QLOG_INFO(QStringLiteral("Accepting connections on the single-instance socket again"));
            }
            ++accepted;
            if (full) {
                if (!SingleInstanceConnection::hasUnreadBytes(descriptor)) {
                    // While every place is taken, a newcomer that has sent nothing gets none.
                    ::close(descriptor);
                    ++m_closedForRoom;
                    continue;
                }
                // A request that came with its bytes takes the place of the oldest connection that sends
                // nothing; where there is none it is served all the same, so at most a turn's worth more
                // are held.
                closeStalledConnection();
            }
            serve(descriptor);
            continue;
        }
        const int code = errno;
        // A signal, or a peer that gave up while queued, says nothing about the next peer, so the
        // loop just goes on.
        if (code == EINTR || code == ECONNABORTED) {
            continue;
        }
        if (code == EAGAIN || code == EWOULDBLOCK) {
            backlogDrained();
            return;
        }
        // Out of descriptors or memory: the socket stays, and the waiting peer is taken up once there is
        // room.
        if (!m_acceptFailing) {
            m_acceptFailing = true;
            QLOG_ERROR(QStringLiteral("Could not accept a connection on the single-instance socket: %1")
                           .arg(systemError(code)));
        }
        // The waiting peer keeps the listening socket readable, so an enabled notifier would call
        // again at once and spin.
        pauseAccepting();
        m_retry = Concurrency::clock().schedule(acceptRetryDelay, [this] { resumeAccepting(); });
        return;
    }
    // More may wait: the notifier calls again on the next turn.
}

bool SingleInstanceServer::isPeerWaiting() const {
    pollfd listening = {m_listenDescriptor, POLLIN, 0};
    return ::poll(&listening, 1, 0) > 0 && (listening.revents & POLLIN) != 0;
}

// Called when nobody is waiting, not when a turn ends at its limit, so the count runs on across
// turns. It covers silent newcomers and stalled connections alike.
void SingleInstanceServer::backlogDrained() {
    // One line for a whole flood of them.
    if (m_closedForRoom > 0) {
        QLOG_WARNING(
            QStringLiteral("Closed %1 connections on the single-instance socket that had sent nothing, to "
                           "serve the ones waiting")
                .arg(m_closedForRoom));
        m_closedForRoom = 0;
    }
}

void SingleInstanceServer::closeStalledConnection() {
    const auto stalled =
        std::find_if(m_connections.begin(), m_connections.end(),
                     [](const SingleInstanceConnection* connection) { return connection->isStalled(); });
    if (stalled == m_connections.end()) {
        return;
    }
    // The pointer is copied and its entry erased before close(): should that lead to
    // connectionEnded(), its own erase would invalidate the iterator.
    SingleInstanceConnection* connection = *stalled;
    m_connections.erase(stalled);
    ++m_closedForRoom;
    connection->close();
}

// An override must keep the contract of accept4(): a descriptor, or -1 with errno set, which
// acceptConnections() reads. Accepted sockets do not inherit the two flags on Linux, so they are
// given here.
int SingleInstanceServer::acceptPeer(int listenDescriptor) {
    return ::accept4(listenDescriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

void SingleInstanceServer::pauseAccepting() {
    m_notifier->setEnabled(false);
}

// The notifier is enabled first because acceptConnections() may pause again; the other way round,
// that pause would be undone.
void SingleInstanceServer::resumeAccepting() {
    m_notifier->setEnabled(true);
    acceptConnections();
}

// Takes over the descriptor: it is closed on refusal or failure, otherwise the QLocalSocket has
// it. The user is checked first, so a refused peer never enters m_connections.
void SingleInstanceServer::serve(int descriptor) {
    const auto peer = PeerCredentials::peerUser(descriptor);
    if (!PeerCredentials::isAllowed(peer, m_allowedUser)) {
        QLOG_WARNING(
            peer
                ? QStringLiteral("Refused a connection from user %1 on the single-instance socket").arg(*peer)
                : QStringLiteral("Refused a connection on the single-instance socket: its user is "
                                 "unknown"));
        ::close(descriptor);
        return;
    }
    auto* socket = new QLocalSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        QLOG_ERROR(QStringLiteral("Could not take up a connection on the single-instance socket: %1")
                       .arg(socket->errorString()));
        ::close(descriptor);
        delete socket;
        return;
    }
    auto* connection = new SingleInstanceConnection(socket, requestTimeLimit, this);
    m_connections.push_back(connection);
    connect(connection, &SingleInstanceConnection::bodyReceived, this,
            [this, connection](const QByteArray& body) { handleBody(connection, body); });
    connect(connection, &SingleInstanceConnection::frameRefused, this,
            [this, connection](const QString& reason) { refuse(connection, reason); });
    connect(connection, &SingleInstanceConnection::timedOut, this, [] {
        QLOG_WARNING(QStringLiteral("Closed a connection on the single-instance socket that did not finish "
                                    "in time"));
    });
    // destroyed is emitted from the QObject destructor, when the derived part is already gone:
    // connectionEnded() may compare the pointer but must not call through it.
    connect(connection, &QObject::destroyed, this, [this, connection] { connectionEnded(connection); });
}

void SingleInstanceServer::connectionEnded(const SingleInstanceConnection* connection) {
    // Already gone from the list when it was closed to make room.
    std::erase(m_connections, connection);
}

void SingleInstanceServer::handleBody(SingleInstanceConnection* connection, const QByteArray& body) {
    QString refusal;
    const auto request = SingleInstanceRequest::fromBody(body, &refusal);
    if (!request) {
        refuse(connection, refusal);
        return;
    }
    // The answer tells the peer that the request was accepted, not that a receiver has acted on
    // it. The signals below use request and no longer need the connection.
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
