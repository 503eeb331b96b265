#pragma once

#include <optional>

#include <QString>

#include "URLSchemeRouter/QueryItemDecodingError.h"

// Reading and writing the value types a query-item record may hold. Reading takes the item's value (none
// when the item has no "=") and reports the kind of failure, if any.
namespace QueryItemValue {

// A text reads as it is; an item without a value reads as the empty text.
std::optional<QueryItemDecodingError::Kind> read(const std::optional<QString>& text, QString& value);
// A decimal integer, optionally signed and with blanks around it, within the range of int.
std::optional<QueryItemDecodingError::Kind> read(const std::optional<QString>& text, int& value);
// "true" or "1", "false" or "0".
std::optional<QueryItemDecodingError::Kind> read(const std::optional<QString>& text, bool& value);

// Whether an item's value counts as absent for a field that is optional and not text.
bool isMissing(const std::optional<QString>& text);

QString write(const QString& value);
QString write(int value);
QString write(bool value);

} // namespace QueryItemValue
