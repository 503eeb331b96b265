#include "StrictUtf8.h"

#include <QStringDecoder>

namespace {

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

} // namespace

bool isWellFormedUtf8(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    qsizetype index = 0;
    while (index < size) {
        const auto lead = static_cast<unsigned char>(bytes[index]);
        if (lead < 0x80) {
            ++index;
            continue;
        }
        // The allowed range of the second byte depends on the lead; it is what rules out overlong forms,
        // surrogates and values above U+10FFFF.
        qsizetype length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (inRange(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            secondLow = 0xA0;
        } else if (inRange(lead, 0xE1, 0xEC) || inRange(lead, 0xEE, 0xEF)) {
            length = 3;
        } else if (lead == 0xED) {
            length = 3;
            secondHigh = 0x9F;
        } else if (lead == 0xF0) {
            length = 4;
            secondLow = 0x90;
        } else if (inRange(lead, 0xF1, 0xF3)) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            secondHigh = 0x8F;
        } else {
            return false;
        }
        if (size - index < length) {
            return false;
        }
        if (!inRange(static_cast<unsigned char>(bytes[index + 1]), secondLow, secondHigh)) {
            return false;
        }
        for (qsizetype next = 2; next < length; ++next) {
            if (!inRange(static_cast<unsigned char>(bytes[index + next]), 0x80, 0xBF)) {
                return false;
            }
        }
        index += length;
    }
    return true;
}

std::optional<QString> strictUtf8Text(const QByteArray& bytes) {
    if (!isWellFormedUtf8(bytes)) {
        return std::nullopt;
    }
    // Without ConvertInitialBom the decoder would drop a leading byte-order mark; the notes keep it so
    // that the text, and with it the checksum, is exactly what the file holds.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}
