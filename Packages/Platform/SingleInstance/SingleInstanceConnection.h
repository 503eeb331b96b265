#pragma once

#include <optional>

#include <QByteArray>
#include <QObject>

#include "Concurrency/Clock.h"

class QLocalSocket;

namespace Platform {

// One accepted connection to the single-instance socket: reads one request frame, never more than the
// request size limit, and sends the answer. Deletes itself once the peer is gone, its time is up or the
// server closes it.
class SingleInstanceConnection : public QObject {
    Q_OBJECT

public:
    // Takes the socket over; a connection that has not sent its whole request `timeLimit` after it was taken
    // up (on the current clock) is closed.
    SingleInstanceConnection(QLocalSocket* socket, Concurrency::Duration timeLimit, QObject* parent);
    ~SingleInstanceConnection() override;

    // Sends "ok" or "refused" and closes the connection.
    void answer(bool accepted);
    // Whether the peer has not finished its request and nothing it sent waits to be read: a connection
    // that, for now, only holds a place.
    bool isStalled() const;
    // Whether bytes the peer sent wait to be read on the socket.
    static bool hasUnreadBytes(qintptr descriptor);
    // Closes the connection at once, without an answer.
    void close();

signals:
    void bodyReceived(const QByteArray& body);
    void frameRefused(const QString& reason);
    // Emitted just before a connection whose time is up is closed.
    void timedOut();

private:
    void readAvailable();
    void expire();
    // The one frame is read: from here on only the answer is sent.
    void finish();

    QLocalSocket* m_socket;
    QByteArray m_header;
    std::optional<quint32> m_bodySize;
    QByteArray m_body;
    bool m_finished = false;
    Concurrency::ScheduledCall m_deadline;
};

} // namespace Platform
