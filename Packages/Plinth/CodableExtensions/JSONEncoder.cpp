/*
 * Serialises a JSON value in two passes: findInvalidValue first walks the whole tree for anything
 * JSON cannot express, then QJsonDocument writes the text. The walk builds a path as it descends,
 * so that the error can name the offending place.
 */
#include "JSONEncoder.h"

#include <cmath>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

Error invalidValueError(const QString& what, const QString& path) {
    // The path is empty for the top-level value, and the message then leaves out the location.
    const QString where = path.isEmpty() ? QString() : QStringLiteral(" at \"%1\"").arg(path);
    return Error(QString::fromLatin1(JSONEncoder::errorDomain),
                 static_cast<int>(JSONEncoder::EncodingError::invalidValue),
                 QStringLiteral("Unable to encode %1%2 as JSON").arg(what, where));
}

// Searches depth first and stops at the first invalid value, so one error is reported even when
// several values are bad.
std::optional<Error> findInvalidValue(const QJsonValue& value, const QString& path) {
    switch (value.type()) {
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            return invalidValueError(QStringLiteral("the non-finite number %1").arg(number), path);
        }
        return std::nullopt;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            // Keys are joined with dots and the first has none before it: "a" holding "b" gives
            // "a.b".
            const QString childPath = path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key();
            if (auto error = findInvalidValue(it.value(), childPath)) {
                return error;
            }
        }
        return std::nullopt;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (qsizetype index = 0; index < array.size(); ++index) {
            // The index follows the array's own path directly, as in "runs[1]"; for an array at
            // the top it is just "[1]".
            if (auto error = findInvalidValue(array.at(index),
                                              QStringLiteral("%1[%2]").arg(path, QString::number(index)))) {
                return error;
            }
        }
        return std::nullopt;
    }
    case QJsonValue::Undefined:
        return invalidValueError(QStringLiteral("an undefined value"), path);
    case QJsonValue::Null:
    case QJsonValue::Bool:
    case QJsonValue::String:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

Result<QByteArray, Error> JSONEncoder::encode(const QJsonValue& value) const {
    // This must come before writing, because QJsonDocument writes non-finite numbers as null
    // without reporting an error.
    if (auto error = findInvalidValue(value, QString())) {
        return Result<QByteArray, Error>::failure(*error);
    }
    const auto format = m_outputFormatting == OutputFormatting::prettyPrinted ? QJsonDocument::Indented
                                                                              : QJsonDocument::Compact;
    QByteArray text;
    if (value.isObject()) {
        text = QJsonDocument(value.toObject()).toJson(format);
    } else if (value.isArray()) {
        text = QJsonDocument(value.toArray()).toJson(format);
    } else {
        // QJsonDocument holds only containers: write the scalar as a one-element array and drop the brackets.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // Compact output has no line feed, so the brackets are exactly the first and last bytes:
        // "[7]" is three bytes long and the middle one remains.
        text = wrapped.mid(1, wrapped.size() - 2);
    }
    // Indented documents end with a line feed; the text of a value does not.
    if (text.endsWith('\n')) {
        text.chop(1);
    }
    return Result<QByteArray, Error>::success(text);
}
