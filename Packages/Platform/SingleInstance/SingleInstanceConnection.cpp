/*
 * Reads one length-prefixed frame from a local socket, piece by piece as data arrives, and reports
 * it by signal. Whoever receives the signal calls answer, which writes the reply and disconnects;
 * the disconnect then deletes the object. The deadline runs until the frame is complete or
 * refused, and the finished flag tells the reader, the deadline and the stall check that reading
 * is over.
 */
#include "SingleInstanceConnection.h"

#include <sys/ioctl.h>

#include <QLocalSocket>
#include <QtEndian>

#include "Platform/SingleInstance/SingleInstanceRequest.h"

namespace Platform {

SingleInstanceConnection::SingleInstanceConnection(QLocalSocket* socket, Concurrency::Duration timeLimit,
                                                   QObject* parent)
    : QObject(parent)
    , m_socket(socket) {
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &SingleInstanceConnection::readAvailable);
    connect(m_socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    // The scheduled call holds `this`, so the destructor has to cancel it.
    m_deadline = Concurrency::clock().schedule(timeLimit, [this] { expire(); });
}

SingleInstanceConnection::~SingleInstanceConnection() {
    m_deadline.cancel();
}

void SingleInstanceConnection::answer(bool accepted) {
    m_socket->write(accepted ? QByteArrayLiteral("ok") : QByteArrayLiteral("refused"));
    // Disconnecting lets the socket send what is still waiting to be written, so the answer is not
    // cut off.
    m_socket->disconnectFromServer();
}

bool SingleInstanceConnection::isStalled() const {
    if (m_finished || m_socket->bytesAvailable() > 0) {
        return false;
    }
    // Qt's buffer is empty at this point, but bytes may still wait in the kernel that the event
    // loop has not picked up.
    return !hasUnreadBytes(m_socket->socketDescriptor());
}

bool SingleInstanceConnection::hasUnreadBytes(qintptr descriptor) {
    int unread = 0;
    return ::ioctl(static_cast<int>(descriptor), FIONREAD, &unread) == 0 && unread > 0;
}

void SingleInstanceConnection::close() {
    m_deadline.cancel();
    // Disconnected first, so that aborting cannot call back into this object; that also removes
    // the deletion on disconnect, hence the explicit deleteLater.
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
    deleteLater();
}

void SingleInstanceConnection::expire() {
    // The limit is the peer's, not ours: a request that arrived while our event loop was busy is still
    // read, and a connection already answered keeps its answer.
    while (!m_finished && m_socket->waitForReadyRead(0)) {
    }
    if (m_finished) {
        return;
    }
    emit timedOut();
    close();
}

void SingleInstanceConnection::finish() {
    m_finished = true;
    m_deadline.cancel();
}

void SingleInstanceConnection::readAvailable() {
    if (m_finished) {
        // Whatever follows the one frame is not read.
        return;
    }
    if (!m_bodySize) {
        // The header may come in pieces, so only its missing bytes are asked for and the rest
        // waits for the next readyRead.
        m_header.append(m_socket->read(SingleInstanceRequest::headerSize - m_header.size()));
        if (m_header.size() < SingleInstanceRequest::headerSize) {
            return;
        }
        // The size is big-endian: bytes 00 00 00 06 announce a body of 6 bytes. It is checked
        // before any memory is reserved for the body.
        const quint32 size = qFromBigEndian<quint32>(m_header.constData());
        if (size == 0 || size > SingleInstanceRequest::maximumSize) {
            finish();
            emit frameRefused(size == 0 ? QStringLiteral("the message is empty")
                                        : QStringLiteral("the message is too large (%1 bytes)").arg(size));
            return;
        }
        m_bodySize = size;
        m_body.reserve(size);
    }
    m_body.append(m_socket->read(*m_bodySize - m_body.size()));
    if (m_body.size() == *m_bodySize) {
        // Finished before the signal goes out, so a receiver that answers at once finds the
        // deadline cancelled and no more reading.
        finish();
        emit bodyReceived(m_body);
    }
}

} // namespace Platform
