#pragma once

#include <optional>

#include <QByteArray>
#include <QObject>

class QLocalSocket;

namespace Platform {

// One accepted connection to the single-instance socket: reads one request frame, never more than the
// request size limit, and sends the answer. Deletes itself once the peer is gone.
class SingleInstanceConnection : public QObject {
    Q_OBJECT

public:
    // Takes the socket over.
    SingleInstanceConnection(QLocalSocket* socket, QObject* parent);

    // Sends "ok" or "refused" and closes the connection.
    void answer(bool accepted);

signals:
    void bodyReceived(const QByteArray& body);
    void frameRefused(const QString& reason);

private:
    void readAvailable();

    QLocalSocket* m_socket;
    QByteArray m_header;
    std::optional<quint32> m_bodySize;
    QByteArray m_body;
    bool m_finished = false;
};

} // namespace Platform
