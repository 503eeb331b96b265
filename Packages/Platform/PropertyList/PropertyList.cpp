/*
 * Converts property lists between their serialized forms and QVariant trees. Reading goes from
 * readFile to parse, which hands the bytes to the binary or the XML reader by their first
 * characters. Writing goes through serialize, which builds a libplist tree with fromVariant and
 * lets the library encode it. Both directions report failure through an empty optional rather than
 * a partial result.
 */
#include "PropertyList.h"

#include <cmath>
#include <limits>
#include <memory>

#include <plist/plist.h>

#include <QDateTime>

#include "Platform/Files/RegularFile.h"
#include "Platform/PropertyList/BinaryReader.h"
#include "Platform/PropertyList/ReferenceDate.h"
#include "Platform/PropertyList/XmlReader.h"

namespace Platform::PropertyList {

namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Returns a new node that the caller owns, or null when the value, or one nested in it, cannot be
// represented. One such item fails the whole tree.
plist_t fromVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        if (!value.toDateTime().isValid()) {
            return nullptr;
        }
        const qint64 msecs = referenceDate().msecsTo(value.toDateTime());
        // Rounds down, so the remainder is always 0 to 999: -1500 ms gives -(2499 / 1000) = -2
        // seconds and a remainder of 500.
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        const qint64 remainder = msecs - seconds * 1000;
        // The 32-bit seconds reach about 68 years either side of 2001; dates beyond that are
        // refused, not wrapped.
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max()) {
            return nullptr;
        }
        return plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>(remainder * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList()) {
            plist_t node = fromVariant(item);
            if (!node) {
                // Frees the items already appended too, as the array owns them.
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, node);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        // Kept in a local because toMap() returns a new map each time, and both iterators must
        // come from the same one.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t node = fromVariant(it.value());
            if (!node) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

ParseResult parse(const QByteArray& bytes, int maxDepth) {
    if (bytes.isEmpty() || bytes.size() > maximumSize) {
        return {std::nullopt, QStringLiteral("empty or oversized property list")};
    }
    // libplist only ever writes: its readers trust their input (an assertion ends the process).
    if (bytes.startsWith("bplist")) {
        // Other versions, such as "bplist01", come here as well and are refused by the binary
        // reader instead of being tried as XML.
        return parseBinary(bytes, maxDepth);
    }
    return parseXml(bytes, maxDepth);
}

ParseResult readFile(const QString& path, int maxDepth) {
    const auto contents = Files::readRegularFile(path, maximumSize, Files::Links::Follow);
    if (!contents.bytes) {
        return {std::nullopt, contents.error};
    }
    return parse(*contents.bytes, maxDepth);
}

std::optional<QByteArray> serialize(const QVariant& value, Format format) {
    PlistPtr root(fromVariant(value));
    if (!root) {
        return std::nullopt;
    }
    char* output = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml) {
        plist_to_xml(root.get(), &output, &length);
    } else {
        plist_to_bin(root.get(), &output, &length);
    }
    // output stays null when the library could not encode the tree.
    if (!output) {
        return std::nullopt;
    }
    // Copies the buffer, so it can be freed at once.
    QByteArray bytes(output, static_cast<qsizetype>(length));
    free(output);
    return bytes;
}

} // namespace Platform::PropertyList
