#include "RecordingErrorReportingClient.h"

namespace Platform::ErrorReporting {

void RecordingClient::start(const Options& options) {
    QMutexLocker lock(&m_mutex);
    m_options = options;
    ++m_startCount;
}

QString RecordingClient::captureMessage(const QString& message) {
    QMutexLocker lock(&m_mutex);
    if (!m_options) {
        return QString();
    }
    return record(Event::messageEvent(message, *m_options, m_scope));
}

QString RecordingClient::captureError(const Error& error) {
    QMutexLocker lock(&m_mutex);
    if (!m_options) {
        return QString();
    }
    return record(Event::errorEvent(error, *m_options, m_scope));
}

void RecordingClient::configureScope(const std::function<void(Scope&)>& configure) {
    QMutexLocker lock(&m_mutex);
    configure(m_scope);
}

std::optional<Options> RecordingClient::startedOptions() const {
    QMutexLocker lock(&m_mutex);
    return m_options;
}

int RecordingClient::startCount() const {
    QMutexLocker lock(&m_mutex);
    return m_startCount;
}

QList<Event> RecordingClient::events() const {
    QMutexLocker lock(&m_mutex);
    return m_events;
}

QString RecordingClient::record(const Event& event) {
    m_events.append(event);
    return event.id;
}

} // namespace Platform::ErrorReporting
