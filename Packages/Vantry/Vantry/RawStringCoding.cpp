/*
 * Builds decoding failures with JSONDecoder's domain and codes.
 */
#include "RawStringCoding.h"

#include "Plinth/CodableExtensions/JSONDecoder.h"

// The argument is put into the sentence: "a text" gives "Expected a text but found another kind of
// value".
Error decodingTypeMismatch(const QString& expected) {
    return Error(QString::fromLatin1(JSONDecoder::errorDomain),
                 static_cast<int>(JSONDecoder::DecodingError::typeMismatch),
                 QStringLiteral("Expected %1 but found another kind of value").arg(expected));
}

Error decodingDataCorrupted(const QString& reason) {
    return Error(QString::fromLatin1(JSONDecoder::errorDomain),
                 static_cast<int>(JSONDecoder::DecodingError::dataCorrupted), reason);
}
