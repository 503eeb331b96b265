#pragma once

#include <QByteArray>
#include <QJsonValue>

#include "Plinth/CodableExtensions/JSONDecoding.h"
#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/Result.h"

// Reads UTF-8 JSON text (any value at the top, not only objects and arrays) into a decodable type.
class JSONDecoder {
public:
    enum class DecodingError { dataCorrupted = 1, typeMismatch = 2 };

    static constexpr const char* errorDomain = "DecodingError";

    // The JSON value the text holds; dataCorrupted when it is no JSON or holds more than one value.
    Result<QJsonValue, Error> parse(const QByteArray& data) const;

    // The value as a T; dataCorrupted for text that is no JSON, typeMismatch for JSON that is no T.
    template <JSONDecodable T>
    Result<T, Error> decode(const QByteArray& data) const {
        const auto parsed = parse(data);
        if (parsed.isFailure()) {
            return Result<T, Error>::failure(parsed.error());
        }
        std::optional<T> decoded = JSONDecoding<T>::decode(parsed.value());
        if (!decoded) {
            return Result<T, Error>::failure(typeMismatchError());
        }
        return Result<T, Error>::success(std::move(*decoded));
    }

private:
    static Error typeMismatchError();
};
