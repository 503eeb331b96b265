#pragma once

#include <QObject>
#include <QPointer>

#include "Platform/ErrorReporting/ErrorReportingEndpoint.h"
#include "Platform/ErrorReporting/ErrorReportingSpool.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace Platform::ErrorReporting {

// Sends the outbox, oldest report first, one request at a time, on the application's thread. A report
// the service accepted or refused for good leaves the outbox; after a failure worth retrying (no
// connection, rate limit, server error) the rest waits for the next round.
class Sender : public QObject {
    Q_OBJECT

public:
    explicit Sender(Spool spool);
    ~Sender() override;

    // Thread-safe: starts a round on the sender's thread unless one is running (it sees new reports too).
    void requestRound(const Endpoint& endpoint, bool debug);

signals:
    void roundFinished();

private:
    void startRound(const Endpoint& endpoint, bool debug);
    void sendNext();
    void handleReply();

    Spool m_spool;
    std::optional<Endpoint> m_endpoint;
    bool m_debug = false;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_sendingPath;
};

} // namespace Platform::ErrorReporting
