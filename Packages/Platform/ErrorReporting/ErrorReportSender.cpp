/*
 * Empties the outbox over HTTP, one envelope per POST. requestRound() queues startRound() onto the
 * sender's thread; sendNext() posts the first waiting file, and handleReply() either removes that
 * file and calls sendNext() again or ends the round. m_reply marks a request in flight and
 * m_sendingPath names its file, so the two belong together and are used on that one thread only.
 */
#include "ErrorReportSender.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform::ErrorReporting {

namespace {

constexpr const char* logComponent = "ErrorReporting";
constexpr int transferTimeoutMilliseconds = 30000;

using UnifiedLog::Level;

// The timestamp holds no dash, so the first dash ends it: "20300102T030405678-ab12.envelope" gives
// "ab12". Without a dash, indexOf() returns -1 and the whole base name comes back.
QString eventIdOf(const QString& path) {
    // "<time>-<event id>.envelope"
    const QString base = QFileInfo(path).completeBaseName();
    return base.mid(base.indexOf(QLatin1Char('-')) + 1);
}

// Status 0 means that no HTTP status arrived, because toInt() turns the missing attribute into 0.
// So 0, 429 and 503 keep the report, while 400 or an unfollowed 302 drops it.
bool isWorthRetrying(int httpStatus) {
    return httpStatus == 0 || httpStatus == 429 || httpStatus >= 500;
}

} // namespace

Sender::Sender(Spool spool)
    : m_spool(std::move(spool)) {}

Sender::~Sender() = default;

void Sender::requestRound(const Endpoint& endpoint, bool debug) {
    // The lambda holds its own copies of the endpoint and the flag, because the caller's
    // references may be gone by the time the queued call runs.
    QMetaObject::invokeMethod(
        this, [this, endpoint, debug] { startRound(endpoint, debug); }, Qt::QueuedConnection);
}

void Sender::startRound(const Endpoint& endpoint, bool debug) {
    // Stored even while a request is in flight: that request keeps its address, and the next
    // sendNext() uses the new one.
    m_endpoint = endpoint;
    m_debug = debug;
    // A second round would overwrite m_reply and m_sendingPath while the first still needs them.
    if (m_reply) {
        return;
    }
    sendNext();
}

void Sender::sendNext() {
    // Listed afresh for each report, which lets a running round pick up files stored since it
    // began.
    const QStringList waiting = m_spool.files(Spool::Box::Outbox);
    if (waiting.isEmpty()) {
        emit roundFinished();
        return;
    }
    m_sendingPath = waiting.first();
    QFile file(m_sendingPath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Removed meanwhile (the outbox keeps only its newest reports); go on with the others.
        m_spool.remove(m_sendingPath);
        sendNext();
        return;
    }
    const QByteArray body = file.readAll();

    if (!m_network) {
        // Created on first use, hence on the thread that sends; the parent deletes it.
        m_network = new QNetworkAccessManager(this);
    }
    QNetworkRequest request(m_endpoint->envelopeUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader(QByteArrayLiteral("X-Sentry-Auth"), m_endpoint->authHeader());
    // A redirect would hand the key to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A stalled transfer is aborted after 30 seconds without progress and still emits finished(),
    // so m_reply does not stay set and block later rounds.
    request.setTransferTimeout(transferTimeoutMilliseconds);
    m_reply = m_network->post(request, body);
    connect(m_reply, &QNetworkReply::finished, this, &Sender::handleReply);
}

void Sender::handleReply() {
    // m_reply is cleared first so that sendNext() can set the next one. The reply is emitting the
    // signal being handled, so it must not be deleted directly; it stays readable until control
    // returns to the event loop.
    QNetworkReply* reply = m_reply;
    reply->deleteLater();
    m_reply.clear();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString eventId = eventIdOf(m_sendingPath);
    // Log lines name the status or the error code only: an error text would quote the address.
    if (status >= 200 && status < 300) {
        m_spool.remove(m_sendingPath);
        if (m_debug) {
            UnifiedLog::write(logComponent, Level::Info, QStringLiteral("Error report %1 sent").arg(eventId));
        }
        sendNext();
        return;
    }
    if (isWorthRetrying(status)) {
        const QString reason = status == 0
                                   ? QStringLiteral("network error %1").arg(static_cast<int>(reply->error()))
                                   : QStringLiteral("HTTP %1").arg(status);
        UnifiedLog::write(
            logComponent, Level::Error,
            QStringLiteral("Error report %1 not sent (%2); kept for a later attempt").arg(eventId, reason));
        // The round stops at the first such failure, and no timer is started: the next
        // requestRound() begins again with the oldest file.
        emit roundFinished();
        return;
    }
    // The file must go before sendNext(), which would otherwise pick it again as the first one.
    m_spool.remove(m_sendingPath);
    UnifiedLog::write(logComponent, Level::Error,
                      QStringLiteral("Error report %1 refused (HTTP %2); dropped").arg(eventId).arg(status));
    sendNext();
}

} // namespace Platform::ErrorReporting
