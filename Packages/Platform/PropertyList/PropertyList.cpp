#include "PropertyList.h"

#include <cmath>
#include <limits>
#include <memory>

#include <plist/plist.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include "NestingCheck.h"

namespace Platform::PropertyList {

namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime& referenceDate() {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

std::optional<QVariant> toVariant(plist_t node, int depth, int maxDepth, QString& error) {
    if (depth > maxDepth) {
        error = QStringLiteral("property list nested deeper than %1 levels").arg(maxDepth);
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers are stored in two's complement.
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        const qint64 msecs = static_cast<qint64>(seconds) * 1000 + microseconds / 1000;
        return QVariant(referenceDate().addMSecs(msecs));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(static_cast<qsizetype>(count));
        for (uint32_t index = 0; index < count; ++index) {
            auto item = toVariant(plist_array_get_item(node, index), depth + 1, maxDepth, error);
            if (!item) {
                return std::nullopt;
            }
            list.append(*item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                free(key);
                break;
            }
            auto converted = toVariant(value, depth + 1, maxDepth, error);
            const QString name = QString::fromUtf8(key);
            free(key);
            if (!converted) {
                free(iterator);
                return std::nullopt;
            }
            map.insert(name, *converted);
        }
        free(iterator);
        return QVariant(map);
    }
    default:
        error = QStringLiteral("unsupported property-list node");
        return std::nullopt;
    }
}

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
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        const qint64 remainder = msecs - seconds * 1000;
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
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, node);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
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
    if (exceedsNestingDepth(bytes, maxDepth)) {
        return {std::nullopt, QStringLiteral("property list nested deeper than %1 levels").arg(maxDepth)};
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) {
        return {std::nullopt, QStringLiteral("malformed property list")};
    }
    PlistPtr owner(root);
    QString error;
    auto value = toVariant(root, 0, maxDepth, error);
    return {std::move(value), error};
}

ParseResult readFile(const QString& path, int maxDepth) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, file.errorString()};
    }
    return parse(file.readAll(), maxDepth);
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
    if (!output) {
        return std::nullopt;
    }
    QByteArray bytes(output, static_cast<qsizetype>(length));
    free(output);
    return bytes;
}

} // namespace Platform::PropertyList
