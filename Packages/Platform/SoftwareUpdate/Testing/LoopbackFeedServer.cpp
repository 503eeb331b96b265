/*
 * Runs a small TLS server inside the test process, so that fetching can be tested over real https
 * without an outside host. The constructor takes the shared certificate and key, then configures
 * and binds the server; if a step fails, its reason stays in m_error. A connection's bytes are
 * gathered until the request headers are complete, then the request is counted, announced and
 * answered. This happens in Qt's event loop, so a test must let the loop run to get an answer.
 */
#include "LoopbackFeedServer.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

namespace {

struct Credentials {
    QSslCertificate certificate;
    QSslKey key;
    QString error;
};

// A self-signed certificate for 127.0.0.1, made once per test process with openssl (argument list, no shell).
const Credentials& credentials() {
    // The static runs the lambda on the first call only. A failure is kept too: later servers in
    // the process report the same error without trying again.
    static const Credentials made = [] {
        Credentials result;
        // The folder is deleted when the lambda returns, so key and certificate must be read into
        // memory before that.
        QTemporaryDir folder;
        const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
        const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), keyPath,
                       QStringLiteral("-out"), certificatePath});
        // Also true when openssl could not be started; the error text then has nothing from
        // openssl after the colon.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            result.error = QStringLiteral("openssl could not make a certificate: ") +
                           QString::fromLocal8Bit(openssl.readAllStandardError());
            return result;
        }
        QFile keyFile(keyPath);
        QFile certificateFile(certificatePath);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("the certificate files cannot be read");
            return result;
        }
        // The algorithm must match the "ec" key requested above, as QSslKey does not detect it.
        result.key = QSslKey(keyFile.readAll(), QSsl::Ec);
        result.certificate = QSslCertificate(certificateFile.readAll());
        return result;
    }();
    return made;
}

} // namespace

LoopbackFeedServer::LoopbackFeedServer() {
    const Credentials& made = credentials();
    if (!made.error.isEmpty()) {
        m_error = made.error;
        return;
    }
    m_certificate = made.certificate;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(made.certificate);
    tls.setPrivateKey(made.key);
    // Clients are not asked for a certificate of their own.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    // No port is given, so the system picks a free one and servers can run side by side; feedURL()
    // reports it.
    if (!m_server.listen(QHostAddress::LocalHost)) {
        m_error = m_server.errorString();
        return;
    }
    // QSslServer emits this signal after the TLS handshake, whereas newConnection comes before it.
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &LoopbackFeedServer::accept);
}

bool LoopbackFeedServer::isListening() const {
    return m_error.isEmpty() && m_server.isListening();
}

QUrl LoopbackFeedServer::feedURL() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1/appcast.xml").arg(m_server.serverPort()));
}

QSslConfiguration LoopbackFeedServer::clientTls() const {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(m_certificate);
    return tls;
}

void LoopbackFeedServer::accept() {
    while (auto* socket = qobject_cast<QSslSocket*>(m_server.nextPendingConnection())) {
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Each connection owns its buffer, since a request may arrive in pieces; the blank line
        // marks the end of its headers.
        connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer = QByteArray()]() mutable {
            buffer += socket->readAll();
            if (!buffer.contains("\r\n\r\n")) {
                return;
            }
            buffer.clear();
            ++m_requests;
            // Emitted before the answer, so a directly connected handler can still change the
            // behaviour or body for this request.
            emit requestReceived();
            answer(socket);
        });
    }
}

void LoopbackFeedServer::answer(QSslSocket* socket) {
    switch (m_behaviour) {
    case Behaviour::serve:
        socket->write(
            QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: ") +
            QByteArray::number(m_body.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + m_body);
        // Closes only after the pending bytes are written, unlike abort() below, which drops the
        // connection at once.
        socket->disconnectFromHost();
        return;
    case Behaviour::closeConnection:
        socket->abort();
        return;
    case Behaviour::neverAnswer:
        // The client waits until it cancels or its own time limit ends the fetch.
        return;
    }
}
