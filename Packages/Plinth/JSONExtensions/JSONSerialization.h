#pragma once

#include <QJsonValue>
#include <QVariant>
#include <QVariantMap>

#include "Plinth/CodableExtensions/JSONEncoder.h"
#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/Result.h"

// Dictionaries of plain values (text, numbers, Booleans, null, lists and dictionaries of them) written as
// JSON. Anything else, and numbers JSON cannot hold, fail with an error instead of being converted or
// dropped silently.
namespace JSONSerialization {

Result<QJsonValue, Error> jsonValue(const QVariant& value);

Result<QByteArray, Error> data(const QVariantMap& dictionary, JSONEncoder::OutputFormatting formatting);

} // namespace JSONSerialization

// The dictionary as indented JSON text.
Result<QString, Error> prettyJSONString(const QVariantMap& dictionary);
