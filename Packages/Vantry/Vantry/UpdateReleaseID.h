#pragma once

#include <QString>

#include "Vantry/Vantry/RawStringCoding.h"

// A release's identity within the feed: its version text, then "|" and its download (or information)
// address when it has one.
class UpdateReleaseID {
public:
    explicit UpdateReleaseID(QString rawValue);

    const QString& rawValue() const { return m_rawValue; }

    bool operator==(const UpdateReleaseID& other) const = default;

private:
    QString m_rawValue;
};

size_t qHash(const UpdateReleaseID& id, size_t seed = 0);

// Coded as the raw text itself, not as a record.
template <>
struct ValueCoding<UpdateReleaseID> {
    static QJsonValue encode(const UpdateReleaseID& id);
    static Result<UpdateReleaseID, Error> decode(const QJsonValue& json);
};
