#pragma once

#include <concepts>
#include <optional>

#include <QJsonValue>
#include <QString>

#include "Plinth/CodableExtensions/JSONEncoder.h"

// A value of our own that can be written as JSON provides `QJsonValue toJson() const` (or returns a
// QJsonObject or QJsonArray).
template <typename T>
concept JSONEncodable = requires(const T& value) {
    { value.toJson() } -> std::convertible_to<QJsonValue>;
};

// The value encoded as JSON text by `encoder`. A given formatting is set on the encoder first and stays
// set for its later users; without one the encoder's own setting holds. On failure the error goes to the
// unified log only ("Error encoding to JSON: …", category "CodableExtensions") and the result is nothing.
std::optional<QString>
toJSONString(const QJsonValue& value, JSONEncoder& encoder,
             std::optional<JSONEncoder::OutputFormatting> outputFormatting = std::nullopt);

template <JSONEncodable T>
std::optional<QString>
toJSONString(const T& value, JSONEncoder& encoder,
             std::optional<JSONEncoder::OutputFormatting> outputFormatting = std::nullopt) {
    return toJSONString(QJsonValue(value.toJson()), encoder, outputFormatting);
}
