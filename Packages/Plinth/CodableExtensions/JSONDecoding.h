#pragma once

#include <concepts>
#include <optional>
#include <type_traits>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

// How a value of type T is read from a JSON value; nothing when the JSON value has another type. The
// built-in readers are strict, as the platform's JSON decoder is: no number from text, no Boolean from a
// number, no integer from a fraction. A type of our own either declares
//     static std::optional<T> fromJson(const QJsonValue& json);
// or specialises JSONDecoding<T> (the way for enumerations).
template <typename T>
struct JSONDecoding;

template <typename T>
concept DecodesItselfFromJSON = requires(const QJsonValue& json) {
    { T::fromJson(json) } -> std::same_as<std::optional<T>>;
};

template <DecodesItselfFromJSON T>
struct JSONDecoding<T> {
    static std::optional<T> decode(const QJsonValue& json) { return T::fromJson(json); }
};

template <>
struct JSONDecoding<QString> {
    static std::optional<QString> decode(const QJsonValue& json);
};

template <>
struct JSONDecoding<bool> {
    static std::optional<bool> decode(const QJsonValue& json);
};

template <>
struct JSONDecoding<int> {
    static std::optional<int> decode(const QJsonValue& json);
};

template <>
struct JSONDecoding<qint64> {
    static std::optional<qint64> decode(const QJsonValue& json);
};

template <>
struct JSONDecoding<double> {
    static std::optional<double> decode(const QJsonValue& json);
};

template <>
struct JSONDecoding<QStringList> {
    static std::optional<QStringList> decode(const QJsonValue& json);
};

template <>
struct JSONDecoding<QJsonObject> {
    static std::optional<QJsonObject> decode(const QJsonValue& json);
};

template <>
struct JSONDecoding<QJsonArray> {
    static std::optional<QJsonArray> decode(const QJsonValue& json);
};

template <typename T>
concept JSONDecodable = requires(const QJsonValue& json) {
    { JSONDecoding<T>::decode(json) } -> std::same_as<std::optional<T>>;
};

// The value of type T under `key`, or `defaultValue` when the key is missing, its value is null or it
// cannot be read as a T. Never fails. The type is named at the call: decode<QString>(object, u"key", {}).
template <JSONDecodable T>
T decode(const QJsonObject& container, QStringView key, std::type_identity_t<T> defaultValue) {
    const auto found = container.constFind(key);
    if (found == container.constEnd()) {
        return defaultValue;
    }
    const QJsonValue json = *found;
    if (json.isNull()) {
        return defaultValue;
    }
    std::optional<T> decoded = JSONDecoding<T>::decode(json);
    return decoded ? std::move(*decoded) : std::move(defaultValue);
}

// The same for a dictionary of plain values (as property lists give them): the value is read as the
// JSON value it converts to, so text stays text and a number is no text.
template <JSONDecodable T>
T decode(const QVariantMap& container, const QString& key, std::type_identity_t<T> defaultValue) {
    const auto found = container.constFind(key);
    if (found == container.constEnd()) {
        return defaultValue;
    }
    const QJsonValue json = QJsonValue::fromVariant(*found);
    if (json.isNull()) {
        return defaultValue;
    }
    std::optional<T> decoded = JSONDecoding<T>::decode(json);
    return decoded ? std::move(*decoded) : std::move(defaultValue);
}
