/*
 * Joins the new items to the callback as encoded text, so that escapes already in its query are
 * not decoded and rewritten.
 */
#include "CallbackURL.h"

namespace CallbackURL {

std::optional<QUrl> appendingQueryItems(const QUrl& callback, const QueryItems& items) {
    if (items.isEmpty()) {
        return callback;
    }
    QByteArray query = callback.query(QUrl::FullyEncoded).toUtf8();
    // With b=2 to add, "a=1" and "a=1&" both become "a=1&b=2".
    if (!query.isEmpty() && !query.endsWith('&')) {
        query.append('&');
    }
    query.append(percentEncodedQuery(items));

    QByteArray encoded = callback.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
    encoded.append('?').append(query);
    if (callback.hasFragment()) {
        encoded.append('#').append(callback.fragment(QUrl::FullyEncoded).toUtf8());
    }
    // Strict parsing rejects malformed text instead of repairing it.
    const QUrl result = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!result.isValid()) {
        return std::nullopt;
    }
    return result;
}

} // namespace CallbackURL
