#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>

#include "Platform/SoftwareUpdate/FeedFetcher.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace Platform::SoftwareUpdate {

// Fetches the feed over https with Qt Network: no other scheme, no redirect to a less safe address, and
// no more than the parser's size limit. Time limits are the updater's.
class HttpsFeedFetcher : public QObject, public FeedFetcher {
    Q_OBJECT

public:
    // A test passes the TLS configuration that trusts its own certificate.
    explicit HttpsFeedFetcher(std::optional<QSslConfiguration> tls = std::nullopt);
    ~HttpsFeedFetcher() override;

    void fetch(const QUrl& url, std::function<void(FeedFetchResult)> completion) override;
    void cancel() override;

    // Without a configuration of the caller's: the system's authorities, plus those in the file that
    // SSL_CERT_FILE names, as OpenSSL's own clients trust them. Nothing when the variable is unset or the
    // file holds no certificate (logged), so Qt's defaults apply.
    static std::optional<QSslConfiguration> environmentTls();

private:
    void checkSize();
    void finish();
    void complete(FeedFetchResult result);

    std::optional<QSslConfiguration> m_tls;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::function<void(FeedFetchResult)> m_completion;
};

} // namespace Platform::SoftwareUpdate
