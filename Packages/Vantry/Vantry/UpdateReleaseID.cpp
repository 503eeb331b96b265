/*
 * Keeps a release's identity as one raw text, hashes by that text and codes it as a bare JSON
 * string.
 */
#include "UpdateReleaseID.h"

#include <utility>

#include <QHashFunctions>

UpdateReleaseID::UpdateReleaseID(QString rawValue)
    : m_rawValue(std::move(rawValue)) {}

size_t qHash(const UpdateReleaseID& id, size_t seed) {
    return qHash(id.rawValue(), seed);
}

QJsonValue ValueCoding<UpdateReleaseID>::encode(const UpdateReleaseID& id) {
    return id.rawValue();
}

Result<UpdateReleaseID, Error> ValueCoding<UpdateReleaseID>::decode(const QJsonValue& json) {
    // Checked first because toString gives an empty text for a number, null or object.
    if (!json.isString()) {
        return Result<UpdateReleaseID, Error>::failure(decodingTypeMismatch(QStringLiteral("a text")));
    }
    return Result<UpdateReleaseID, Error>::success(UpdateReleaseID(json.toString()));
}
