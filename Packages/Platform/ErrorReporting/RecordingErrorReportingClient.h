#pragma once

#include <optional>

#include <QList>
#include <QMutex>

#include "Platform/ErrorReporting/ErrorReportingClient.h"
#include "Platform/ErrorReporting/ErrorReportingEvent.h"

namespace Platform::ErrorReporting {

// Test double: keeps the options it was started with and every event it would have sent.
class RecordingClient : public Client {
public:
    void start(const Options& options) override;
    QString captureMessage(const QString& message) override;
    QString captureError(const Error& error) override;
    void configureScope(const std::function<void(Scope&)>& configure) override;

    std::optional<Options> startedOptions() const;
    int startCount() const;
    QList<Event> events() const;

private:
    QString record(const Event& event);

    mutable QRecursiveMutex m_mutex;
    std::optional<Options> m_options;
    int m_startCount = 0;
    Scope m_scope;
    QList<Event> m_events;
};

} // namespace Platform::ErrorReporting
