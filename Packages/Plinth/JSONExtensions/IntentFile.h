#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/Result.h"

// A file an intent takes or returns: its bytes, content type (a MIME type) and file name.
class IntentFile {
public:
    static inline const QString defaultFilename = QStringLiteral("intent-data");
    static inline const QString jsonContentType = QStringLiteral("application/json");

    IntentFile(QByteArray data, QString contentType, QString filename);

    // The dictionary as compact JSON, of type JSON, named `filename` or "intent-data"; a dictionary that
    // cannot be written as JSON gives its error.
    static Result<IntentFile, Error> jsonFile(const QVariantMap& dictionary,
                                              const std::optional<QString>& filename = std::nullopt);

    const QByteArray& data() const { return m_data; }
    const QString& contentType() const { return m_contentType; }
    const QString& filename() const { return m_filename; }

    bool operator==(const IntentFile& other) const = default;

private:
    QByteArray m_data;
    QString m_contentType;
    QString m_filename;
};

// The bytes as an intent file of the given content type, named `filename` or "intent-data".
IntentFile intentFile(const QByteArray& data, const QString& contentType,
                      const std::optional<QString>& filename = std::nullopt);
