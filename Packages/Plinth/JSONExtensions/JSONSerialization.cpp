/*
 * Turns a tree of variants into JSON values and writes them as bytes or text. convert() picks the
 * JSON form by the variant's type and calls itself through convertMap() and convertList() for
 * nested values, and the first value that does not fit ends the whole conversion. The path grows
 * with each level, so the error can say where that value sits. data() encodes only after the full
 * tree has been converted, and prettyJSONString() builds on data().
 */
#include "JSONSerialization.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonObject>

namespace JSONSerialization {

namespace {

// The path is empty for the outermost value, and then the message names no place.
QString where(const QString& path) {
    return path.isEmpty() ? QString() : QStringLiteral(" at \"%1\"").arg(path);
}

// Uses the same domain and code as invalidNumberError(), so callers can tell the two apart by the
// description only.
Error invalidTypeError(const QVariant& value, const QString& path) {
    return Error(QString::fromLatin1(JSONEncoder::errorDomain),
                 static_cast<int>(JSONEncoder::EncodingError::invalidValue),
                 QStringLiteral("Invalid type in JSON write (%1)%2")
                     .arg(QString::fromLatin1(value.metaType().name()), where(path)));
}

Error invalidNumberError(double number, const QString& path) {
    return Error(QString::fromLatin1(JSONEncoder::errorDomain),
                 static_cast<int>(JSONEncoder::EncodingError::invalidValue),
                 QStringLiteral("Invalid number value (%1) in JSON write%2")
                     .arg(QString::number(number), where(path)));
}

// Declared ahead because the map and list helpers call it and it calls them.
Result<QJsonValue, Error> convert(const QVariant& value, const QString& path);

// A template so that QVariantMap and QVariantHash, which share no base class but have the same
// iterator interface, use one implementation.
template <typename Map>
Result<QJsonValue, Error> convertMap(const Map& map, const QString& path) {
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The dot goes between keys only: "size" at the top stays "size", and "width" inside it
        // becomes "size.width".
        auto converted = convert(it.value(), path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key());
        if (converted.isFailure()) {
            return converted;
        }
        object.insert(it.key(), converted.value());
    }
    return Result<QJsonValue, Error>::success(object);
}

Result<QJsonValue, Error> convertList(const QVariantList& list, const QString& path) {
    QJsonArray array;
    for (qsizetype index = 0; index < list.size(); ++index) {
        // Both values go in with one arg() call, so a key containing "%2" is not taken for a
        // placeholder. The second item under "sizes" gets the path "sizes[1]", and in an outermost
        // list it is "[1]".
        auto converted = convert(list.at(index), QStringLiteral("%1[%2]").arg(path, QString::number(index)));
        if (converted.isFailure()) {
            return converted;
        }
        array.append(converted.value());
    }
    return Result<QJsonValue, Error>::success(array);
}

Result<QJsonValue, Error> convert(const QVariant& value, const QString& path) {
    switch (value.typeId()) {
    // An invalid variant, one that holds no value, is written as null just like an explicit
    // nullptr.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Result<QJsonValue, Error>::success(QJsonValue::Null);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    // Values that are already JSON are taken over whole, without a walk through their contents.
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        return Result<QJsonValue, Error>::success(QJsonValue::fromVariant(value));
    case QMetaType::Double:
    case QMetaType::Float: {
        // QJsonValue would turn these into null.
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            return Result<QJsonValue, Error>::failure(invalidNumberError(number, path));
        }
        return Result<QJsonValue, Error>::success(number);
    }
    case QMetaType::QStringList:
    // toList() turns a string list into a list of variants, so both kinds take the same route.
    case QMetaType::QVariantList:
        return convertList(value.toList(), path);
    case QMetaType::QVariantMap:
        return convertMap(value.toMap(), path);
    case QMetaType::QVariantHash:
        // A hash has no fixed order, but QJsonObject keeps its keys sorted, so the result matches
        // that of a map with the same entries. With several bad values, however, which one is
        // reported depends on the hash order.
        return convertMap(value.toHash(), path);
    default:
        // Types not listed above are refused rather than turned into text or null: a QByteArray or
        // QDateTime must be converted by the caller first.
        return Result<QJsonValue, Error>::failure(invalidTypeError(value, path));
    }
}

} // namespace

Result<QJsonValue, Error> jsonValue(const QVariant& value) {
    return convert(value, QString());
}

Result<QByteArray, Error> data(const QVariantMap& dictionary, JSONEncoder::OutputFormatting formatting) {
    const auto converted = jsonValue(dictionary);
    if (converted.isFailure()) {
        return Result<QByteArray, Error>::failure(converted.error());
    }
    JSONEncoder encoder;
    encoder.setOutputFormatting(formatting);
    // The encoder's result is returned as it is, so a failure there reaches the caller too.
    return encoder.encode(converted.value());
}

} // namespace JSONSerialization

Result<QString, Error> prettyJSONString(const QVariantMap& dictionary) {
    const auto data = JSONSerialization::data(dictionary, JSONEncoder::OutputFormatting::prettyPrinted);
    if (data.isFailure()) {
        return Result<QString, Error>::failure(data.error());
    }
    return Result<QString, Error>::success(QString::fromUtf8(data.value()));
}
