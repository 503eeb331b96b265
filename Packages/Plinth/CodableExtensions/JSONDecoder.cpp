/*
 * Parses JSON text by wrapping it in brackets and unpacking the resulting array, so a scalar goes
 * through the same path as an object or array. Both syntax errors and a wrong count of values
 * become dataCorrupted errors, while the decode template in the header turns an unreadable value
 * into typeMismatchError.
 */
#include "JSONDecoder.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

Error dataCorruptedError(const QString& reason) {
    return Error(QString::fromLatin1(JSONDecoder::errorDomain),
                 static_cast<int>(JSONDecoder::DecodingError::dataCorrupted),
                 QStringLiteral("The given data was not valid JSON: %1").arg(reason));
}

} // namespace

Result<QJsonValue, Error> JSONDecoder::parse(const QByteArray& data) const {
    // QJsonDocument holds only objects and arrays; inside brackets any single top-level value parses,
    // and a second value shows as a second element.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson('[' + data + ']', &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The added bracket shifts positions by one: offset 5 in the wrapped text is offset 4 in
        // the caller's data. The clamp keeps the result from going negative.
        const int offset = std::max(0, parseError.offset - 1);
        return Result<QJsonValue, Error>::failure(dataCorruptedError(
            QStringLiteral("%1 at offset %2").arg(parseError.errorString(), QString::number(offset))));
    }
    const QJsonArray values = document.array();
    // Empty input becomes "[]", which parses without error, so only this count rejects it.
    if (values.size() != 1) {
        return Result<QJsonValue, Error>::failure(dataCorruptedError(
            values.isEmpty() ? QStringLiteral("no value") : QStringLiteral("more than one top-level value")));
    }
    return Result<QJsonValue, Error>::success(values.first());
}

Error JSONDecoder::typeMismatchError() {
    return Error(QString::fromLatin1(errorDomain), static_cast<int>(DecodingError::typeMismatch),
                 QStringLiteral("The JSON value is not of the expected type"));
}
