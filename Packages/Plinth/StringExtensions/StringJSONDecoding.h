#pragma once

#include <QString>

#include "Plinth/CodableExtensions/JSONDecoder.h"
#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/Result.h"

enum class StringError { unableToDecodeJSON };

// Writes why a text did not decode to the unified log only (category "StringExtensions").
void logJSONDecodingFailure(const Error& error);

// The text's UTF-8 bytes decoded as JSON into a T by a new decoder; on failure the reason is logged and
// the result carries unableToDecodeJSON.
template <JSONDecodable T>
Result<T, StringError> decodeJSON(const QString& text) {
    auto decoded = JSONDecoder().decode<T>(text.toUtf8());
    if (decoded.isFailure()) {
        logJSONDecodingFailure(decoded.error());
        return Result<T, StringError>::failure(StringError::unableToDecodeJSON);
    }
    return Result<T, StringError>::success(decoded.value());
}
