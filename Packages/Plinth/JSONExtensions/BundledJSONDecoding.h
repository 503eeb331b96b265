#pragma once

#include <QByteArray>
#include <QString>

#include "Platform/Bundle/Bundle.h"
#include "Plinth/CodableExtensions/JSONDecoder.h"
#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/Result.h"

// Why a JSON resource of the bundle could not be decoded; `file` is the resource name asked for.
struct JSONDecoderCustomError {
    enum class Kind { unableToLocateJSONFile = 1, unableToLoadJSONFile, unableToDecodeJSONFile };

    Kind kind;
    QString file;

    bool operator==(const JSONDecoderCustomError& other) const = default;
};

Error toError(const JSONDecoderCustomError& error);

// The bytes of the bundle's resource `name` (given with its extension).
Result<QByteArray, JSONDecoderCustomError> readBundledFile(const QString& name,
                                                           const Platform::Bundle& bundle);

// The resource `name` (given with its extension) of the bundle, decoded as a T with a new decoder. The
// reading or decoding error itself is not kept.
template <JSONDecodable T>
Result<T, JSONDecoderCustomError>
decodeBundledFile(const QString& name, const Platform::Bundle& bundle = Platform::Bundle::main()) {
    const auto data = readBundledFile(name, bundle);
    if (data.isFailure()) {
        return Result<T, JSONDecoderCustomError>::failure(data.error());
    }
    auto decoded = JSONDecoder().decode<T>(data.value());
    if (decoded.isFailure()) {
        return Result<T, JSONDecoderCustomError>::failure(
            {JSONDecoderCustomError::Kind::unableToDecodeJSONFile, name});
    }
    return Result<T, JSONDecoderCustomError>::success(decoded.value());
}
