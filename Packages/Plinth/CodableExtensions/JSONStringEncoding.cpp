/*
 * Puts JSON encoding behind an optional string, so that callers get no error detail and the log
 * keeps it.
 */
#include "JSONStringEncoding.h"

#include "Platform/UnifiedLog/UnifiedLog.h"

std::optional<QString> toJSONString(const QJsonValue& value, JSONEncoder& encoder,
                                    std::optional<JSONEncoder::OutputFormatting> outputFormatting) {
    // The encoder is changed before encoding starts, so the new formatting remains even when
    // encoding fails.
    if (outputFormatting) {
        encoder.setOutputFormatting(*outputFormatting);
    }
    const auto encoded = encoder.encode(value);
    if (encoded.isFailure()) {
        Platform::UnifiedLog::write("CodableExtensions", Platform::UnifiedLog::Level::Error,
                                    QStringLiteral("Error encoding to JSON: ") + encoded.error().toString());
        return std::nullopt;
    }
    return QString::fromUtf8(encoded.value());
}
