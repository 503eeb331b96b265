/*
 * Turns the configured endpoint text into the two things a request needs: the envelope address and
 * the authentication header. parse() is the only way to get an Endpoint, so one that exists has
 * passed the scheme, host, key and project checks.
 */
#include "ErrorReportingEndpoint.h"

#include <QRegularExpression>

#include "Platform/ErrorReporting/ErrorReportingClientIdentity.h"

namespace Platform::ErrorReporting {

namespace {

// The loopback host is compared as text, so "localhost" is refused even in the testing mode.
bool isAllowedScheme(const QUrl& url, Transport transport) {
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    return transport == Transport::AllowLoopbackHttpForTesting && url.scheme() == QLatin1String("http") &&
           url.host() == QLatin1String("127.0.0.1");
}

} // namespace

std::optional<Endpoint> Endpoint::parse(const QString& text, Transport transport) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty() ||
        !isAllowedScheme(url, transport)) {
        return std::nullopt;
    }
    QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty()) {
        return std::nullopt;
    }
    // The digits may end the segment or be followed by a dash and labels: "42" and "42-label" both
    // capture "42", while "42x" does not match.
    static const QRegularExpression projectPattern(QStringLiteral("^([0-9]+)(-.*)?$"));
    const auto project = projectPattern.match(segments.takeLast());
    if (!project.hasMatch()) {
        return std::nullopt;
    }

    // Built up from chosen parts so that the user name and password stay out of the address. The
    // path "/base/42-label" becomes "/base/api/42/envelope/"; a port that was not given is -1 and
    // stays unset.
    QUrl target;
    target.setScheme(url.scheme());
    target.setHost(url.host());
    target.setPort(url.port());
    segments << QStringLiteral("api") << project.captured(1) << QStringLiteral("envelope");
    target.setPath(QLatin1Char('/') + segments.join(QLatin1Char('/')) + QLatin1Char('/'));

    Endpoint endpoint;
    endpoint.m_envelopeUrl = target;
    endpoint.m_publicKey = url.userName();
    endpoint.m_secretKey = url.password();
    return endpoint;
}

QUrl Endpoint::envelopeUrl() const {
    return m_envelopeUrl;
}

QByteArray Endpoint::authHeader() const {
    QString header = QStringLiteral("Sentry sentry_version=7, sentry_client=%1/%2, sentry_key=%3")
                         .arg(QLatin1String(clientName), QLatin1String(clientVersion), m_publicKey);
    if (!m_secretKey.isEmpty()) {
        header += QStringLiteral(", sentry_secret=") + m_secretKey;
    }
    return header.toUtf8();
}

} // namespace Platform::ErrorReporting
