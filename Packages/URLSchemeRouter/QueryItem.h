#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// One name-value pair of a URL query. An item written without "=" has no value at all, which is not
// the same as an empty value.
struct QueryItem {
    QString name;
    std::optional<QString> value;

    bool operator==(const QueryItem& other) const = default;
};

using QueryItems = QList<QueryItem>;

// The first item of the name (names compare exactly), or null.
const QueryItem* firstQueryItem(const QueryItems& items, const QString& name);

// Splits a percent-encoded query at "&" and each item at its first "=", then decodes the percent-escapes
// of names and values as UTF-8. "+" stays a plus sign; a "%" that starts no valid escape stays as it is;
// empty items (as in "a=1&&b=2") are dropped.
QueryItems queryItemsFromQuery(QStringView encodedQuery);

// The query text for the items, every name and value percent-encoded except the unreserved characters,
// so that a reader gets back exactly the texts given.
QByteArray percentEncodedQuery(const QueryItems& items);
