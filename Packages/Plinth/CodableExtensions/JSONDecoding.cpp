/*
 * Implements the strict built-in readers, each of which checks the JSON type before it converts,
 * because the QJsonValue conversions would otherwise answer a default instead of reporting a
 * mismatch. Both integer readers go through wholeNumber.
 */
#include "JSONDecoding.h"

#include <limits>

namespace {

// A JSON number that is a whole number within qint64.
std::optional<qint64> wholeNumber(const QJsonValue& json) {
    if (!json.isDouble()) {
        return std::nullopt;
    }
    // toInteger() answers its fallback for fractions and out-of-range numbers; two different fallbacks
    // tell that case apart from a number equal to one of them.
    const qint64 value = json.toInteger(0);
    // For 7.5 the two calls give 0 and 1, so the number is rejected; for a real 1 both give 1.
    if (value != json.toInteger(1)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<QString> JSONDecoding<QString>::decode(const QJsonValue& json) {
    if (!json.isString()) {
        return std::nullopt;
    }
    return json.toString();
}

std::optional<bool> JSONDecoding<bool>::decode(const QJsonValue& json) {
    if (!json.isBool()) {
        return std::nullopt;
    }
    return json.toBool();
}

std::optional<int> JSONDecoding<int>::decode(const QJsonValue& json) {
    const auto value = wholeNumber(json);
    // The range is checked before the cast, which would otherwise change the value:
    // 9007199254740993 fits qint64 but not int.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<qint64> JSONDecoding<qint64>::decode(const QJsonValue& json) {
    return wholeNumber(json);
}

std::optional<double> JSONDecoding<double>::decode(const QJsonValue& json) {
    if (!json.isDouble()) {
        return std::nullopt;
    }
    // Whole numbers are accepted too, since JSON has a single number type.
    return json.toDouble();
}

std::optional<QStringList> JSONDecoding<QStringList>::decode(const QJsonValue& json) {
    if (!json.isArray()) {
        return std::nullopt;
    }
    QStringList texts;
    for (const QJsonValue element : json.toArray()) {
        // One element that is no string rejects the whole list; nothing is skipped or converted.
        if (!element.isString()) {
            return std::nullopt;
        }
        texts.append(element.toString());
    }
    return texts;
}

std::optional<QJsonObject> JSONDecoding<QJsonObject>::decode(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    return json.toObject();
}

std::optional<QJsonArray> JSONDecoding<QJsonArray>::decode(const QJsonValue& json) {
    if (!json.isArray()) {
        return std::nullopt;
    }
    return json.toArray();
}
