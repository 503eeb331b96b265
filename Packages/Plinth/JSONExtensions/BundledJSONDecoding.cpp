/*
 * Loads the bytes of a bundled resource and describes what went wrong when that fails.
 * readBundledFile() tells a resource that is not in the bundle from one that cannot be opened or
 * read, and decodeBundledFile() builds on it and adds the decoding failure. toError() turns any of
 * these into a general Error.
 */
#include "BundledJSONDecoding.h"

#include <QFile>

Error toError(const JSONDecoderCustomError& error) {
    QString description;
    switch (error.kind) {
    case JSONDecoderCustomError::Kind::unableToLocateJSONFile:
        description = QStringLiteral("Unable to locate the JSON file \"%1\" in the bundle").arg(error.file);
        break;
    case JSONDecoderCustomError::Kind::unableToLoadJSONFile:
        description = QStringLiteral("Unable to load the JSON file \"%1\"").arg(error.file);
        break;
    case JSONDecoderCustomError::Kind::unableToDecodeJSONFile:
        description = QStringLiteral("Unable to decode the JSON file \"%1\"").arg(error.file);
        break;
    }
    // The kinds count from 1, so a file that cannot be located has code 1, loaded 2 and decoded 3.
    // Reordering the enum changes these codes.
    return Error(QStringLiteral("JSONDecoderCustomError"), static_cast<int>(error.kind), description);
}

Result<QByteArray, JSONDecoderCustomError> readBundledFile(const QString& name,
                                                           const Platform::Bundle& bundle) {
    const auto path = bundle.resourcePath(name);
    if (!path) {
        return Result<QByteArray, JSONDecoderCustomError>::failure(
            {JSONDecoderCustomError::Kind::unableToLocateJSONFile, name});
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QByteArray, JSONDecoderCustomError>::failure(
            {JSONDecoderCustomError::Kind::unableToLoadJSONFile, name});
    }
    QByteArray data = file.readAll();
    // readAll() has no failure result of its own: it returns whatever it got, possibly nothing.
    // Without this check a failed read would pass for an empty or shorter file, while a file that
    // really is empty succeeds.
    if (file.error() != QFileDevice::NoError) {
        return Result<QByteArray, JSONDecoderCustomError>::failure(
            {JSONDecoderCustomError::Kind::unableToLoadJSONFile, name});
    }
    return Result<QByteArray, JSONDecoderCustomError>::success(data);
}
