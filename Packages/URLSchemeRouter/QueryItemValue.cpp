/*
 * Converts between the optional text of a query item and QString, int or bool: a read stores its
 * result in the reference argument and returns nothing on success, or returns the failure kind and
 * leaves the argument untouched.
 */
#include "QueryItemValue.h"

namespace QueryItemValue {

using Kind = QueryItemDecodingError::Kind;

std::optional<Kind> read(const std::optional<QString>& text, QString& value) {
    value = text.value_or(QString());
    return std::nullopt;
}

std::optional<Kind> read(const std::optional<QString>& text, int& value) {
    if (isMissing(text)) {
        return Kind::ValueNotFound;
    }
    // toInt clears ok for malformed text and for numbers outside int alike, so "two" and
    // "99999999999" both end as TypeMismatch.
    bool ok = false;
    const int number = text->toInt(&ok, 10);
    if (!ok) {
        return Kind::TypeMismatch;
    }
    value = number;
    return std::nullopt;
}

std::optional<Kind> read(const std::optional<QString>& text, bool& value) {
    if (isMissing(text)) {
        return Kind::ValueNotFound;
    }
    // Case and blanks count here, unlike in the int reading: "True" or " 1" is a TypeMismatch.
    if (*text == u"true" || *text == u"1") {
        value = true;
    } else if (*text == u"false" || *text == u"0") {
        value = false;
    } else {
        return Kind::TypeMismatch;
    }
    return std::nullopt;
}

bool isMissing(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

QString write(const QString& value) {
    return value;
}

QString write(int value) {
    return QString::number(value);
}

QString write(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace QueryItemValue
