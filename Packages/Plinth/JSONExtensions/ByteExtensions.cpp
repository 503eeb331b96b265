#include "ByteExtensions.h"

#include <QStringDecoder>

std::optional<QString> utf8String(const QByteArray& data) {
    // Stateless, so a sequence cut off at the end counts as an error instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(data);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}
