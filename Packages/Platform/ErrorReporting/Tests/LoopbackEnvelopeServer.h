#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

// A minimal HTTP server on 127.0.0.1 that records each request and answers with a chosen status.
class LoopbackEnvelopeServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LoopbackEnvelopeServer();

    quint16 port() const;
    void setResponseStatus(int status) { m_status = status; }
    QList<Request> requests() const { return m_requests; }

signals:
    void requestReceived();

private:
    void accept();

    QTcpServer m_server;
    int m_status = 200;
    QList<Request> m_requests;
};
