#pragma once

#include <concepts>
#include <optional>

#include <QJsonValue>
#include <QString>

#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/Result.h"

// A value the service codes as one JSON value. Specialise ValueCoding<T> with
//     static QJsonValue encode(const T& value);
//     static Result<T, Error> decode(const QJsonValue& json);
template <typename T>
struct ValueCoding;

template <typename T>
concept VantryCodable = requires(const T& value, const QJsonValue& json) {
    { ValueCoding<T>::encode(value) } -> std::same_as<QJsonValue>;
    { ValueCoding<T>::decode(json) } -> std::same_as<Result<T, Error>>;
};

template <VantryCodable T>
QJsonValue encoded(const T& value) {
    return ValueCoding<T>::encode(value);
}

template <VantryCodable T>
Result<T, Error> decoded(const QJsonValue& json) {
    return ValueCoding<T>::decode(json);
}

// The decoder's errors, in the domain and with the codes of JSONDecoder.
Error decodingTypeMismatch(const QString& expected);
Error decodingDataCorrupted(const QString& reason);

// A string-backed enumeration lists its cases with their raw strings, in declaration order:
//     template <> struct RawStringCases<E> { static constexpr std::array cases{std::pair{E::a, u"a"}, ...};
//     };
template <typename E>
struct RawStringCases;

template <typename E>
concept RawStringEnumeration = requires {
    RawStringCases<E>::cases;
};

template <RawStringEnumeration E>
QString rawValue(E value) {
    for (const auto& [element, raw] : RawStringCases<E>::cases) {
        if (element == value) {
            return QString::fromUtf16(raw);
        }
    }
    return {};
}

// The case whose raw string equals `text` exactly (letter case counts), or nothing.
template <RawStringEnumeration E>
std::optional<E> fromRawValue(const QString& text) {
    for (const auto& [element, raw] : RawStringCases<E>::cases) {
        if (text == QString::fromUtf16(raw)) {
            return element;
        }
    }
    return std::nullopt;
}

// Coded as the single text of its raw string; any other text is corrupted data, any other JSON value a
// type mismatch.
template <RawStringEnumeration E>
struct ValueCoding<E> {
    static QJsonValue encode(const E& value) { return rawValue(value); }
    static Result<E, Error> decode(const QJsonValue& json) {
        if (!json.isString()) {
            return Result<E, Error>::failure(decodingTypeMismatch(QStringLiteral("a text")));
        }
        const std::optional<E> value = fromRawValue<E>(json.toString());
        if (!value) {
            return Result<E, Error>::failure(decodingDataCorrupted(
                QStringLiteral("Cannot initialize from invalid raw value \"%1\"").arg(json.toString())));
        }
        return Result<E, Error>::success(*value);
    }
};
