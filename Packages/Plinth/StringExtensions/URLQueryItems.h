#pragma once

#include <optional>

#include <QMap>
#include <QString>
#include <QUrl>

// Query items by name. Callers must not rely on the order in which several are appended.
using QueryParameters = QMap<QString, QString>;

// The URL's query items, decoded; an item without a value maps to the empty text and the last of
// repeated names wins. Nothing for an invalid URL or one without a query; "?" alone gives an empty map.
std::optional<QueryParameters> queryParameters(const QUrl& url);

// The URL with one query item per pair after the items it already has (those stay exactly as they are,
// same names included). Names and values are composed to NFC and percent-encoded strictly (everything
// but letters, digits and "-._~"), so separators inside a value cannot split it; an empty value still
// gives "name=". An invalid URL, or a result that is none, gives back the URL unchanged; so does an
// empty map.
QUrl appending(const QUrl& url, const QueryParameters& parameters);
