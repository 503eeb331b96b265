#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariant>

// Property lists (XML and binary) as Qt values: bool, qint64, double, QString, QDateTime (UTC),
// QByteArray, QVariantList and QVariantMap.
namespace Platform::PropertyList {

enum class Format { Xml, Binary };

// Nesting deeper than this is refused: property lists come from other programs' files.
inline constexpr int defaultMaxDepth = 512;
// Larger inputs are refused unread.
inline constexpr qsizetype maximumSize = 64 * 1024 * 1024;

struct ParseResult {
    std::optional<QVariant> value;
    QString error;
};

ParseResult parse(const QByteArray& bytes, int maxDepth = defaultMaxDepth);
ParseResult readFile(const QString& path, int maxDepth = defaultMaxDepth);

// Values of other types are refused (empty result); a null QVariant has no property-list form.
std::optional<QByteArray> serialize(const QVariant& value, Format format);

} // namespace Platform::PropertyList
