/*
 * Decodes a binary property list into a QVariant tree, checking offsets, counts and references
 * before they are used. parseBinary makes one Reader per call: document() takes the sizes and the
 * offset table's place from the trailer, then object() descends from the top object through
 * readObject() and container(), which calls object() again for each child. Later arithmetic relies
 * on the bounds document() sets, so it must run first. The cache, the open flags and the depth and
 * value totals are shared by the whole descent, and a failure at any level is thrown as Malformed.
 */
#include "BinaryReader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QDateTime>
#include <QTimeZone>

#include "Platform/PropertyList/ReferenceDate.h"

namespace Platform::PropertyList {

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
// Shared objects are copied once per reference, so a small file can describe a huge tree; past this many
// values it is refused.
constexpr uint64_t maximumValues = 4'000'000;

// Thrown inside the reader only; parseBinary turns it into the result's error.
struct Malformed {
    QString reason;
};

// Good for one document: after a throw, flags in m_open can still be set and the totals are not
// wound back.
class Reader {
public:
    Reader(const QByteArray& bytes, int maxDepth)
        : m_bytes(bytes)
        , m_maxDepth(maxDepth) {}

    QVariant document() {
        if (m_bytes.size() < headerSize + trailerSize || !m_bytes.startsWith("bplist00")) {
            throw Malformed{QStringLiteral("not a binary property list")};
        }
        const qsizetype trailer = m_bytes.size() - trailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_referenceSize = byteAt(trailer + 7);
        m_objectCount = number(trailer + 8, 8);
        const uint64_t top = number(trailer + 16, 8);
        m_offsetTable = number(trailer + 24, 8);
        const auto tableBytes = static_cast<uint64_t>(trailer);
        // The order of the tests matters: the size range precedes the division, and m_offsetTable
        // > tableBytes precedes the subtraction, which would otherwise wrap. In a 100-byte file
        // the trailer starts at 68; with the table at 60 and 1-byte offsets, at most 8 objects are
        // accepted. This also limits m_open by the file's size and keeps reference * m_offsetSize
        // in offsetOf() from overflowing.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 ||
            m_objectCount == 0 || top >= m_objectCount || m_offsetTable < headerSize ||
            m_offsetTable > tableBytes || m_objectCount > (tableBytes - m_offsetTable) / m_offsetSize) {
            throw Malformed{QStringLiteral("the trailer describes objects outside the file")};
        }
        // Objects lie from headerSize up to, not including, the offset table.
        m_objectsEnd = static_cast<qsizetype>(m_offsetTable);
        m_open.assign(static_cast<size_t>(m_objectCount), false);
        return object(top, 0);
    }

private:
    // Checks against the whole file, as it also serves the trailer and the offset table; object
    // contents need requireSpan() as well.
    uint8_t byteAt(qsizetype position) const {
        if (position < 0 || position >= m_bytes.size()) {
            throw Malformed{QStringLiteral("an object runs past the end of the file")};
        }
        return static_cast<uint8_t>(m_bytes[position]);
    }

    // A big-endian unsigned number of size bytes (1 to 8).
    uint64_t number(qsizetype position, int size) const {
        uint64_t value = 0;
        for (int index = 0; index < size; ++index) {
            // Bytes 0x01 0x02 give 1 * 256 + 2 = 258.
            value = (value << 8) | byteAt(position + index);
        }
        return value;
    }

    // Checks that length bytes from position lie in the object area.
    void requireSpan(qsizetype position, uint64_t length) const {
        // Testing position first keeps the subtraction from going negative and turning into a huge
        // unsigned span. Comparing length with the room left, not adding it to position, avoids an
        // overflow.
        if (position < headerSize || position > m_objectsEnd ||
            length > static_cast<uint64_t>(m_objectsEnd - position)) {
            throw Malformed{QStringLiteral("an object runs past the object area")};
        }
    }

    // An object's element count: in the marker's low nibble, or in an integer object that follows it.
    uint64_t count(qsizetype& position, uint8_t marker) const {
        // In 0x5F 0x10 0x14 the nibble is 15, so 0x10 announces a 1-byte integer and the count is
        // 20. position comes in just after the marker and moves on by 2, to the contents.
        const uint8_t nibble = marker & 0x0F;
        if (nibble != 0x0F) {
            return nibble;
        }
        const uint8_t integer = byteAt(position);
        // 0x10 to 0x13 mean 1, 2, 4 or 8 bytes; more would not fit number().
        if ((integer & 0xF0) != 0x10 || (integer & 0x0F) > 3) {
            throw Malformed{QStringLiteral("an object's length is not an integer")};
        }
        const int size = 1 << (integer & 0x0F);
        requireSpan(position + 1, static_cast<uint64_t>(size));
        const uint64_t value = number(position + 1, size);
        position += 1 + size;
        return value;
    }

    qsizetype offsetOf(uint64_t reference) const {
        if (reference >= m_objectCount) {
            throw Malformed{
                QStringLiteral("a reference to object %1 of %2").arg(reference).arg(m_objectCount)};
        }
        const auto offset =
            number(static_cast<qsizetype>(m_offsetTable + reference * m_offsetSize), m_offsetSize);
        // Keeps the marker byte that readObject() fetches next inside the object area.
        if (offset < headerSize || offset >= m_offsetTable) {
            throw Malformed{QStringLiteral("object %1 lies outside the object area").arg(reference)};
        }
        return static_cast<qsizetype>(offset);
    }

    // An object met again is taken from the cache, so shared text, data and containers are stored once and
    // read once; it still counts
    // towards the depth and value limits as often as it is referred to.
    QVariant object(uint64_t reference, int depth) {
        // A container read at depth 2 whose deepest value lay at 5 has height 3; met again at
        // depth 4 it is checked as 7 without being walked. checkDepth() also raises m_deepest, so
        // the enclosing container's height takes this one in.
        if (const auto found = m_done.find(reference); found != m_done.end()) {
            checkDepth(depth + found->second.height);
            countValues(found->second.values);
            return found->second.value;
        }
        // m_deepest restarts at this object's depth, so after the read it describes this subtree
        // alone; the older maximum is merged back in at the end for the enclosing object.
        const uint64_t valuesBefore = m_values;
        const int deepestBefore = m_deepest;
        m_deepest = depth;
        QVariant value = readObject(reference, depth);
        // Numbers, Booleans and dates are cheaper to read again than to keep.
        const int type = value.typeId();
        if (type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QVariantList ||
            type == QMetaType::QVariantMap) {
            // The difference in m_values includes the object itself: an array of ten strings
            // stores 11.
            m_done.emplace(reference, Done{value, m_values - valuesBefore, m_deepest - depth});
        }
        m_deepest = std::max(m_deepest, deepestBefore);
        return value;
    }

    // Runs before an object's contents are read, which bounds the recursion. The top object has
    // depth 0, and a depth equal to m_maxDepth is still accepted.
    void checkDepth(int depth) {
        if (depth > m_maxDepth) {
            throw Malformed{QStringLiteral("property list nested deeper than %1 levels").arg(m_maxDepth)};
        }
        m_deepest = std::max(m_deepest, depth);
    }

    // A cached subtree adds its full size at once. Neither addend can be above maximumValues, so
    // the sum cannot wrap.
    void countValues(uint64_t values) {
        m_values += values;
        if (m_values > maximumValues) {
            throw Malformed{
                QStringLiteral("property list expands to more than %1 values").arg(maximumValues)};
        }
    }

    QVariant readObject(uint64_t reference, int depth) {
        checkDepth(depth);
        countValues(1);
        qsizetype position = offsetOf(reference);
        const uint8_t marker = byteAt(position++);
        // The high nibble picks the type; the low one holds a size, a count or, for type 0x0, the
        // value. Cases that break out end in the unsupported-marker error.
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                return QVariant(marker == 0x09);
            }
            break;
        case 0x1:
            return integer(position, marker);
        case 0x2:
            return real(position, marker);
        case 0x3:
            if (marker == 0x33) {
                return date(position);
            }
            break;
        case 0x4: {
            const uint64_t length = count(position, marker);
            requireSpan(position, length);
            return QVariant(m_bytes.mid(position, static_cast<qsizetype>(length)));
        }
        case 0x5:
        case 0x6:
            return QVariant(text(position, marker));
        case 0x8: {
            // The nibble holds the byte count less one, so 0x80 is followed by one byte. The
            // result is a plain integer, which a caller cannot tell from one of type 0x1.
            const int size = (marker & 0x0F) + 1;
            if (size > 8) {
                break;
            }
            requireSpan(position, static_cast<uint64_t>(size));
            return QVariant(static_cast<qint64>(number(position, size)));
        }
        case 0xA:
        case 0xC:
            return container(reference, position, marker, depth, false);
        case 0xD:
            return container(reference, position, marker, depth, true);
        default:
            break;
        }
        throw Malformed{QStringLiteral("object %1 has the unsupported marker 0x%2")
                            .arg(reference)
                            .arg(marker, 2, 16, QLatin1Char('0'))};
    }

    QVariant integer(qsizetype position, uint8_t marker) const {
        const int exponent = marker & 0x0F;
        if (exponent > 4) {
            throw Malformed{QStringLiteral("an integer of unsupported size")};
        }
        const int size = 1 << exponent;
        requireSpan(position, static_cast<uint64_t>(size));
        // 16-byte integers keep their low 8 bytes; 8-byte ones are two's complement.
        const int kept = size > 8 ? 8 : size;
        // Reads the end of the field: for 16 bytes it starts at position + 8. Integers of 1, 2 or
        // 4 bytes are zero-extended, so 0xFF in one byte is 255, not -1.
        return QVariant(static_cast<qint64>(number(position + size - kept, kept)));
    }

    QVariant real(qsizetype position, uint8_t marker) const {
        const int exponent = marker & 0x0F;
        if (exponent == 2) {
            requireSpan(position, 4);
            // number() has already put the bytes in order, so copying the bit pattern works on any
            // host: 0x3F800000 becomes 1.0.
            const auto bits = static_cast<uint32_t>(number(position, 4));
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return QVariant(static_cast<double>(value));
        }
        if (exponent == 3) {
            return QVariant(doubleAt(position));
        }
        throw Malformed{QStringLiteral("a real number of unsupported size")};
    }

    double doubleAt(qsizetype position) const {
        requireSpan(position, 8);
        const uint64_t bits = number(position, 8);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Dates count seconds from 2001-01-01 UTC; kept to the millisecond.
    QVariant date(qsizetype position) const {
        const double seconds = doubleAt(position);
        // About ±3,000 years: beyond that no date is meant.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) {
            throw Malformed{QStringLiteral("a date out of range")};
        }
        // At the limit, 1e11 seconds become 1e14 milliseconds, which fits in qint64. The cast
        // drops fractions of a millisecond towards zero.
        return QVariant(referenceDate().addMSecs(static_cast<qint64>(seconds * 1000)));
    }

    QString text(qsizetype position, uint8_t marker) const {
        const uint64_t length = count(position, marker);
        if ((marker >> 4) == 0x5) {
            requireSpan(position, length);
            return QString::fromUtf8(m_bytes.constData() + position, static_cast<qsizetype>(length));
        }
        // Here length counts UTF-16 units of two bytes. Without this test length * 2 could wrap
        // and pass requireSpan().
        if (length > static_cast<uint64_t>(m_objectsEnd) / 2) {
            throw Malformed{QStringLiteral("an object runs past the object area")};
        }
        requireSpan(position, length * 2);
        QString result(static_cast<qsizetype>(length), Qt::Uninitialized);
        for (qsizetype index = 0; index < result.size(); ++index) {
            result[index] = QChar(static_cast<char16_t>(number(position + index * 2, 2)));
        }
        return result;
    }

    QVariant container(uint64_t reference, qsizetype position, uint8_t marker, int depth, bool dictionary) {
        const uint64_t entries = count(position, marker);
        // The doubling can wrap, but the first test below refuses any such count. The division in
        // the second keeps references * m_referenceSize from wrapping before requireSpan() sees
        // it.
        const uint64_t references = dictionary ? entries * 2 : entries;
        if (entries > static_cast<uint64_t>(m_objectsEnd) ||
            references > static_cast<uint64_t>(m_objectsEnd) / m_referenceSize) {
            throw Malformed{QStringLiteral("an object runs past the object area")};
        }
        requireSpan(position, references * m_referenceSize);
        // Only containers still being read are flagged, so siblings may share one. A container
        // that leads back to itself is not in m_done yet, so it arrives here a second time and is
        // refused.
        if (m_open[static_cast<size_t>(reference)]) {
            throw Malformed{QStringLiteral("object %1 contains itself").arg(reference)};
        }
        m_open[static_cast<size_t>(reference)] = true;
        const auto referenceAt = [&](uint64_t index) {
            return number(position + static_cast<qsizetype>(index * m_referenceSize), m_referenceSize);
        };
        QVariant result;
        if (dictionary) {
            QVariantMap map;
            for (uint64_t index = 0; index < entries; ++index) {
                // All keys precede all values: with two entries, references 0 and 1 are keys, 2
                // and 3 their values. A repeated key keeps its last value, though each occurrence
                // counts towards the limit.
                const QString key = keyAt(referenceAt(index), depth + 1);
                map.insert(key, object(referenceAt(entries + index), depth + 1));
            }
            result = map;
        } else {
            QVariantList list;
            list.reserve(static_cast<qsizetype>(entries));
            for (uint64_t index = 0; index < entries; ++index) {
                list.append(object(referenceAt(index), depth + 1));
            }
            result = list;
        }
        m_open[static_cast<size_t>(reference)] = false;
        return result;
    }

    // Keys are read through object(), so they are cached and count towards the depth and value
    // limits like other values.
    QString keyAt(uint64_t reference, int depth) {
        const QVariant key = object(reference, depth);
        if (key.typeId() != QMetaType::QString) {
            throw Malformed{QStringLiteral("a dictionary key is not text")};
        }
        // serialize() passes keys on as null-terminated text, which would cut such a key short.
        if (key.toString().contains(QChar(u'\0'))) {
            throw Malformed{QStringLiteral("a dictionary key holds U+0000")};
        }
        return key.toString();
    }

    // What object() needs to charge a repeated reference without walking it: values counts the
    // value itself too, and height is 0 for text, data and empty containers.
    struct Done {
        QVariant value;
        uint64_t values;
        int height;
    };

    // Not owned: the bytes must outlive the Reader.
    const QByteArray& m_bytes;
    const int m_maxDepth;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    uint64_t m_objectCount = 0;
    uint64_t m_offsetTable = 0;
    qsizetype m_objectsEnd = 0;
    uint64_t m_values = 0;
    int m_deepest = 0;
    std::vector<bool> m_open;
    std::unordered_map<uint64_t, Done> m_done;
};

} // namespace

// A failure yields no value at all, even when part of the tree was already decoded.
ParseResult parseBinary(const QByteArray& bytes, int maxDepth) {
    try {
        return {Reader(bytes, maxDepth).document(), QString()};
    } catch (const Malformed& malformed) {
        return {std::nullopt, QStringLiteral("malformed binary property list: %1").arg(malformed.reason)};
    }
}

} // namespace Platform::PropertyList
