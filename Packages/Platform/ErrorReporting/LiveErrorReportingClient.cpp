/*
 * Ties scope, events, spool and sender together. start() stores the options and the endpoint; a
 * capture then builds an event from the options and scope, writes it to the spool and, if there is
 * an endpoint, asks the sender for a round. One mutex guards the options, endpoint and scope,
 * while the sender gets copies of what it needs and works on its own thread.
 */
#include "LiveErrorReportingClient.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QThread>

#include "Platform/ErrorReporting/ErrorReportingEnvelope.h"
#include "Platform/System/OperatingSystem.h"
#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform::ErrorReporting {

namespace {

constexpr const char* logComponent = "ErrorReporting";

using UnifiedLog::Level;

QVariantMap operatingSystemContext() {
    const System::OperatingSystem& system = System::currentOperatingSystem();
    return {{QStringLiteral("name"), system.name},
            {QStringLiteral("version"), system.version},
            {QStringLiteral("kernel_version"), QSysInfo::kernelVersion()}};
}

} // namespace

LiveClient::LiveClient(QString spoolFolder, Transport transport)
    : m_spool(std::move(spoolFolder))
    , m_transport(transport)
    , m_sender(new Sender(m_spool)) {
    // Network objects belong to the application's thread, whichever thread asked for the client first.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // Without an application object the sender stays on the thread that created it.
        m_sender->moveToThread(application->thread());
    }
}

LiveClient::~LiveClient() {
    // A direct delete is right only on the sender's own thread. Elsewhere the sender's event loop
    // deletes it, so that it does not vanish in the middle of handling a reply.
    if (m_sender->thread() == QThread::currentThread()) {
        delete m_sender;
    } else {
        m_sender->deleteLater();
    }
}

void LiveClient::start(const Options& options) {
    QMutexLocker lock(&m_mutex);
    m_options = options;
    m_scope.setContext(QStringLiteral("os"), operatingSystemContext());
    // start() may be called again; clearing first keeps an earlier endpoint from outliving a
    // switch to an empty one.
    m_endpoint.reset();
    if (options.endpoint.trimmed().isEmpty()) {
        return;
    }
    m_endpoint = Endpoint::parse(options.endpoint, m_transport);
    if (!m_endpoint) {
        UnifiedLog::write(logComponent, Level::Error,
                          QStringLiteral("The error-reporting endpoint is not a usable https address; "
                                         "reports stay on this machine"));
        return;
    }
    // Reports an earlier run could not send.
    m_sender->requestRound(*m_endpoint, options.debug);
}

QString LiveClient::captureMessage(const QString& message) {
    QMutexLocker lock(&m_mutex);
    if (!m_options) {
        return QString();
    }
    return capture(Event::messageEvent(message, *m_options, m_scope));
}

QString LiveClient::captureError(const Error& error) {
    QMutexLocker lock(&m_mutex);
    if (!m_options) {
        return QString();
    }
    return capture(Event::errorEvent(error, *m_options, m_scope));
}

void LiveClient::configureScope(const std::function<void(Scope&)>& configure) {
    QMutexLocker lock(&m_mutex);
    // The lock is held throughout the step, so captures on other threads wait and cannot see a
    // half-changed scope.
    configure(m_scope);
}

// The caller must hold m_mutex and have checked m_options, which is dereferenced here. The
// envelope reaches the disk before the sender is told, so the round finds it there and a failed
// attempt does not lose it.
QString LiveClient::capture(const Event& event) {
    const Spool::Box box = m_endpoint ? Spool::Box::Outbox : Spool::Box::Local;
    if (!m_spool.store(box, event.id, envelope(event))) {
        UnifiedLog::write(
            logComponent, Level::Error,
            QStringLiteral("Error report %1 could not be stored in %2").arg(event.id, m_spool.folder(box)));
        // The empty identifier tells the caller that the event was dropped.
        return QString();
    }
    if (m_options->debug) {
        UnifiedLog::write(logComponent, Level::Info, QStringLiteral("Error report %1 stored").arg(event.id));
    }
    if (m_endpoint) {
        m_sender->requestRound(*m_endpoint, m_options->debug);
    }
    return event.id;
}

} // namespace Platform::ErrorReporting
