#pragma once

#include <optional>

#include <QMutex>

#include "Platform/ErrorReporting/ErrorReportSender.h"
#include "Platform/ErrorReporting/ErrorReportingClient.h"
#include "Platform/ErrorReporting/ErrorReportingEndpoint.h"
#include "Platform/ErrorReporting/ErrorReportingEvent.h"
#include "Platform/ErrorReporting/ErrorReportingSpool.h"

namespace Platform::ErrorReporting {

// Keeps every report in the spool and, when the options name a usable https endpoint, sends it there.
// Without one (the empty endpoint switches sending off) nothing leaves the machine.
class LiveClient : public Client {
public:
    explicit LiveClient(QString spoolFolder = Spool::defaultFolder(),
                        Transport transport = Transport::HttpsOnly);
    ~LiveClient() override;

    LiveClient(const LiveClient&) = delete;
    LiveClient& operator=(const LiveClient&) = delete;

    void start(const Options& options) override;
    QString captureMessage(const QString& message) override;
    QString captureError(const Error& error) override;
    void configureScope(const std::function<void(Scope&)>& configure) override;

    // Emits roundFinished() after each sending round.
    const Sender* sender() const { return m_sender; }

private:
    QString capture(const Event& event);

    // Recursive: a capture inside configureScope() takes it again on the same thread.
    QRecursiveMutex m_mutex;
    Spool m_spool;
    Transport m_transport;
    std::optional<Options> m_options;
    std::optional<Endpoint> m_endpoint;
    Scope m_scope;
    Sender* m_sender = nullptr;
};

} // namespace Platform::ErrorReporting
