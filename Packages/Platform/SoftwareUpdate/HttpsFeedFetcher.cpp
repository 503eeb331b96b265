/*
 * Downloads a feed into memory and hands the caller the body or an error through one stored
 * completion. A fetch drops whatever ran before it, starts a request and connects the reply to two
 * slots: one watches the size while data arrives, the other judges the reply once it has ended.
 * Both use the parser's size limit. Whichever path ends the fetch takes the completion out of its
 * member before calling it, so it runs at most once.
 */
#include "HttpsFeedFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "Platform/SoftwareUpdate/AppcastParser.h"
#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform::SoftwareUpdate {

namespace {

constexpr const char* logComponent = "SoftwareUpdate";

UpdateError tooLarge() {
    return {UpdateError::Kind::feedTooLarge,
            QStringLiteral("The feed is larger than %1 bytes").arg(AppcastParser::maximumFeedBytes)};
}

} // namespace

HttpsFeedFetcher::HttpsFeedFetcher(std::optional<QSslConfiguration> tls)
    : m_tls(std::move(tls)) {}

HttpsFeedFetcher::~HttpsFeedFetcher() {
    cancel();
}

void HttpsFeedFetcher::fetch(const QUrl& url, std::function<void(FeedFetchResult)> completion) {
    // A fetch still running is dropped without its completion being called. This must precede the
    // next line, since cancel() empties m_completion.
    cancel();
    m_completion = std::move(completion);
    if (url.scheme() != QStringLiteral("https")) {
        complete(
            {{},
             UpdateError{UpdateError::Kind::insecureFeed, QStringLiteral("The feed address is not https")}});
        return;
    }
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
    }
    QNetworkRequest request(url);
    // A redirect from https to https is followed; one to http ends the reply with an error, which
    // finish() reports.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Read at each fetch rather than when made: the fetcher is made at start-up, and naming the system's
    // authorities holds megabytes.
    if (const std::optional<QSslConfiguration> tls = m_tls ? m_tls : environmentTls()) {
        request.setSslConfiguration(*tls);
    }
    m_reply = m_network->get(request);
    // The headers reveal an announced size before the body arrives; readyRead catches a body that
    // announces none.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpsFeedFetcher::checkSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpsFeedFetcher::checkSize);
    connect(m_reply, &QNetworkReply::finished, this, &HttpsFeedFetcher::finish);
}

std::optional<QSslConfiguration> HttpsFeedFetcher::environmentTls() {
    const QString path = qEnvironmentVariable("SSL_CERT_FILE");
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // The list is empty both for a file that cannot be read and for one without PEM certificates.
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
    if (authorities.isEmpty()) {
        UnifiedLog::write(logComponent, UnifiedLog::Level::Error,
                          QStringLiteral("SSL_CERT_FILE names no readable certificate; only the system's "
                                         "certificate authorities are trusted"));
        return std::nullopt;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Setting any authority ends Qt's loading of the system's on demand, so they are named as well.
    tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + authorities);
    return tls;
}

void HttpsFeedFetcher::cancel() {
    m_completion = nullptr;
    // abort() emits finished() at once, so the reply is forgotten and disconnected first;
    // otherwise finish() would run for a cancelled fetch. deleteLater() is needed because
    // checkSize() gets here from inside one of the reply's own signals.
    if (QNetworkReply* reply = m_reply) {
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpsFeedFetcher::checkSize() {
    QNetworkReply* reply = m_reply;
    if (!reply) {
        return;
    }
    // A missing length header reads as 0, leaving the count of received bytes to decide. Nothing
    // is read from the reply before finish(), so that count covers the whole body so far: 1048576
    // bytes pass, 1048577 do not.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > AppcastParser::maximumFeedBytes ||
        reply->bytesAvailable() > AppcastParser::maximumFeedBytes) {
        // Taken out before cancel(), which would discard it, and called last because it may start
        // another fetch.
        auto completion = std::move(m_completion);
        cancel();
        if (completion) {
            completion({{}, tooLarge()});
        }
    }
}

void HttpsFeedFetcher::finish() {
    QNetworkReply* reply = m_reply;
    // Cleared before any completion runs, so a fetch started from there finds no old reply to
    // abort.
    m_reply.clear();
    if (!reply) {
        return;
    }
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // The error code only: an error text may quote the address.
        complete({{},
                  UpdateError{UpdateError::Kind::fetchFailed,
                              QStringLiteral("The feed could not be fetched (network error %1, HTTP %2)")
                                  .arg(static_cast<int>(reply->error()))
                                  .arg(status)}});
        return;
    }
    if (reply->url().scheme() != QStringLiteral("https")) {
        complete(
            {{}, UpdateError{UpdateError::Kind::insecureFeed, QStringLiteral("The feed moved off https")}});
        return;
    }
    // A reply without an HTTP status gives 0 and fails here as well.
    if (status < 200 || status >= 300) {
        complete({{},
                  UpdateError{UpdateError::Kind::fetchFailed,
                              QStringLiteral("The feed could not be fetched (HTTP %1)").arg(status)}});
        return;
    }
    // One byte past the limit is enough to tell an oversized body from one of exactly the limit.
    const QByteArray body = reply->read(AppcastParser::maximumFeedBytes + 1);
    if (body.size() > AppcastParser::maximumFeedBytes) {
        complete({{}, tooLarge()});
        return;
    }
    complete({body, std::nullopt});
}

void HttpsFeedFetcher::complete(FeedFetchResult result) {
    if (auto completion = std::move(m_completion)) {
        // A moved-from std::function has no guaranteed state, so it is emptied explicitly, and
        // before the call, which may store a new completion.
        m_completion = nullptr;
        completion(std::move(result));
    }
}

} // namespace Platform::SoftwareUpdate
