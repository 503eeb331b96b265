#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Platform::ErrorReporting {

enum class Transport {
    HttpsOnly,
    // Tests only: also accepts plain http to 127.0.0.1, for a loopback test server.
    AllowLoopbackHttpForTesting,
};

// Where reports go, read from the endpoint text "https://<key>@<host>[:port][/<path>]/<project>", which may
// carry labels after the project number ("…/42-Debian_12.5-1.0"); the labels take no part in sending.
// Holds the client key, so it has no text form: nothing of it can end up in a log line.
class Endpoint {
public:
    // Nothing when the text is not a usable address for the transport.
    static std::optional<Endpoint> parse(const QString& text, Transport transport);

    // The address envelopes are posted to.
    QUrl envelopeUrl() const;
    // The value of the X-Sentry-Auth header.
    QByteArray authHeader() const;

private:
    Endpoint() = default;

    QUrl m_envelopeUrl;
    QString m_publicKey;
    QString m_secretKey;
};

} // namespace Platform::ErrorReporting
