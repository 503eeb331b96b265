#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslServer>
#include <QUrl>

class QSslSocket;

// An https server on 127.0.0.1 with a throwaway certificate, serving one feed the way a test asks.
// Only clients given clientTls() trust it.
class LoopbackFeedServer : public QObject {
    Q_OBJECT

public:
    enum class Behaviour {
        serve,           // 200 with the body
        closeConnection, // reads the request, then closes without answering
        neverAnswer,     // reads the request and keeps the connection open
    };

    LoopbackFeedServer();

    // False, with the reason in error(), when the certificate could not be made or the port not bound.
    bool isListening() const;
    QString error() const { return m_error; }

    QUrl feedURL() const;
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    void setBody(const QByteArray& body) { m_body = body; }
    int requestCount() const { return m_requests; }

    // The client side's TLS configuration: the system's defaults plus this server's certificate.
    QSslConfiguration clientTls() const;
    // The server's self-signed certificate, for a client in another process to trust.
    QSslCertificate certificate() const { return m_certificate; }

signals:
    void requestReceived();

private:
    void accept();
    void answer(QSslSocket* socket);

    QSslServer m_server;
    QSslCertificate m_certificate;
    QString m_error;
    Behaviour m_behaviour = Behaviour::serve;
    QByteArray m_body;
    int m_requests = 0;
};
