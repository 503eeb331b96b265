/*
 * Makes intent files from ready bytes or from a dictionary. jsonFile() serializes first, passes on
 * an error if that fails, and otherwise goes through intentFile(), so the default name is applied
 * in one place.
 */
#include "IntentFile.h"

#include "Plinth/JSONExtensions/JSONSerialization.h"

IntentFile::IntentFile(QByteArray data, QString contentType, QString filename)
    : m_data(std::move(data))
    , m_contentType(std::move(contentType))
    , m_filename(std::move(filename)) {}

Result<IntentFile, Error> IntentFile::jsonFile(const QVariantMap& dictionary,
                                               const std::optional<QString>& filename) {
    const auto data = JSONSerialization::data(dictionary, JSONEncoder::OutputFormatting::compact);
    if (data.isFailure()) {
        return Result<IntentFile, Error>::failure(data.error());
    }
    return Result<IntentFile, Error>::success(intentFile(data.value(), jsonContentType, filename));
}

IntentFile intentFile(const QByteArray& data, const QString& contentType,
                      const std::optional<QString>& filename) {
    // The default stands in for a missing name only; an empty name that was given is kept.
    return IntentFile(data, contentType, filename.value_or(IntentFile::defaultFilename));
}
