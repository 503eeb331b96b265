#include "LoopbackEnvelopeServer.h"

#include <optional>

#include <QTcpSocket>

namespace {

// The request once it has fully arrived, else nothing.
std::optional<LoopbackEnvelopeServer::Request> parse(const QByteArray& data) {
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() < 2) {
        return std::nullopt;
    }
    LoopbackEnvelopeServer::Request request;
    request.method = requestLine[0];
    request.path = requestLine[1];
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines[index].indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines[index].left(colon).trimmed().toLower(),
                                   lines[index].mid(colon + 1).trimmed());
        }
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (data.size() - headerEnd - 4 < length) {
        return std::nullopt;
    }
    request.body = data.mid(headerEnd + 4, length);
    return request;
}

} // namespace

LoopbackEnvelopeServer::LoopbackEnvelopeServer() {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackEnvelopeServer::accept);
}

quint16 LoopbackEnvelopeServer::port() const {
    return m_server.serverPort();
}

void LoopbackEnvelopeServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer = QByteArray()]() mutable {
            buffer += socket->readAll();
            const auto request = parse(buffer);
            if (!request) {
                return;
            }
            m_requests.append(*request);
            socket->write(
                QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(m_status) +
                QByteArrayLiteral(" Status\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                                  "Connection: close\r\n\r\n{}"));
            socket->disconnectFromHost();
            emit requestReceived();
        });
    }
}
