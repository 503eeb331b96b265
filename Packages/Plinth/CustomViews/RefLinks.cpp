/*
 * Parses the address strictly, logs and refuses what has no scheme or is malformed, and otherwise
 * extends its encoded query.
 */
#include "RefLinks.h"

#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Plinth/AppDetails/AppDetails.h"

QUrl RefLinks::destination(const QString& address) {
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        Platform::UnifiedLog::write("RefLink", Platform::UnifiedLog::Level::Error,
                                    QStringLiteral("Unable to open URL ") + address);
        return QUrl();
    }
    // Appended to the encoded query so the address's own items keep their exact form.
    QString query = url.query(QUrl::FullyEncoded);
    // The separator is needed only after existing items: "?q=x" becomes "?q=x&ref=...", while an
    // address without a query gets "?ref=..." alone.
    if (!query.isEmpty()) {
        query += QLatin1Char('&');
    }
    query +=
        QStringLiteral("ref=") + QString::fromLatin1(QUrl::toPercentEncoding(AppDetails::bundleIdentifier()));
    url.setQuery(query, QUrl::StrictMode);
    return url;
}
