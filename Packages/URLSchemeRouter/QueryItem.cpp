/*
 * Converts between the encoded text of a URL query and a list of name-value items. Parsing splits
 * first and decodes afterwards, so an escaped "&" or "=" stays inside its text; encoding escapes
 * both again.
 */
#include "QueryItem.h"

#include <QUrl>

namespace {

int hexValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

QString percentDecoded(QStringView text) {
    // Decoding works on bytes because one character may span several escapes: "%C3%A9" gives two
    // bytes that only together form "é".
    const QByteArray encoded = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype index = 0; index < encoded.size(); ++index) {
        // Both digits must exist, so a trailing "%4" is copied as it stands, while "%41" gives 4 *
        // 16 + 1 = 65, "A".
        if (encoded[index] == '%' && index + 2 < encoded.size() && hexValue(encoded[index + 1]) >= 0 &&
            hexValue(encoded[index + 2]) >= 0) {
            decoded.append(
                static_cast<char>(hexValue(encoded[index + 1]) * 16 + hexValue(encoded[index + 2])));
            index += 2;
        } else {
            decoded.append(encoded[index]);
        }
    }
    return QString::fromUtf8(decoded);
}

} // namespace

// The pointer refers into the given list, so it must not outlive or survive a change to it.
const QueryItem* firstQueryItem(const QueryItems& items, const QString& name) {
    for (const QueryItem& item : items) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

QueryItems queryItemsFromQuery(QStringView encodedQuery) {
    QueryItems items;
    for (const QStringView part : encodedQuery.split(u'&')) {
        if (part.isEmpty()) {
            continue;
        }
        // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c".
        const qsizetype equals = part.indexOf(u'=');
        if (equals < 0) {
            items.append({percentDecoded(part), std::nullopt});
        } else {
            items.append({percentDecoded(part.left(equals)), percentDecoded(part.mid(equals + 1))});
        }
    }
    return items;
}

QByteArray percentEncodedQuery(const QueryItems& items) {
    QByteArray query;
    for (const QueryItem& item : items) {
        if (!query.isEmpty()) {
            query.append('&');
        }
        query.append(QUrl::toPercentEncoding(item.name));
        if (item.value) {
            query.append('=');
            query.append(QUrl::toPercentEncoding(*item.value));
        }
    }
    return query;
}
