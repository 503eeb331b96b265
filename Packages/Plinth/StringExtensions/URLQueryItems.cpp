/*
 * Reads query items through QUrlQuery but appends to the encoded query text itself, so that
 * existing items are not parsed and written anew.
 */
#include "URLQueryItems.h"

#include <QUrlQuery>

std::optional<QueryParameters> queryParameters(const QUrl& url) {
    if (!url.isValid() || !url.hasQuery()) {
        return std::nullopt;
    }
    QueryParameters parameters;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [name, value] : items) {
        // Inserting overwrites an earlier value of the same name, which makes the last one win.
        parameters.insert(name, value);
    }
    return parameters;
}

QUrl appending(const QUrl& url, const QueryParameters& parameters) {
    if (!url.isValid() || parameters.isEmpty()) {
        return url;
    }
    QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // Tests the text built so far, so it serves both existing items and those added in earlier
        // rounds.
        if (!query.isEmpty()) {
            query += '&';
        }
        query += QUrl::toPercentEncoding(it.key().normalized(QString::NormalizationForm_C));
        query += '=';
        query += QUrl::toPercentEncoding(it.value().normalized(QString::NormalizationForm_C));
    }
    QUrl result = url;
    // The text is already encoded; strict mode refuses a malformed query instead of repairing it,
    // and the original URL is returned then.
    result.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return result.isValid() ? result : url;
}
