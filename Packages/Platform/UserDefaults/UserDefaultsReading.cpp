/*
 * Converts a stored variant to a Boolean, an integer, a real or text by switching on the exact
 * type it holds. Bool, LongLong, Double and QString are understood; another type, such as a 32-bit
 * int, takes the default branch and reads like an absent value. Numbers in text go through
 * numberInText, and toInteger sends reals through truncated, so its cast is defined for every
 * input.
 */
#include "UserDefaultsReading.h"

#include <cmath>
#include <limits>

#include <QLocale>

namespace Platform::UserDefaultsReading {

namespace {

qint64 truncated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) {
        return std::numeric_limits<qint64>::max();
    }
    // The lower bound is itself a qint64, so only values below it are clamped; negative infinity
    // ends here too.
    if (value < -limit) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(value);
}

// The text must be a number as a whole: "12 px" gives nothing, not 12.
std::optional<double> numberInText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

bool toBool(const std::optional<QVariant>& value) {
    if (!value) {
        return false;
    }
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool();
    case QMetaType::LongLong:
        return value->toLongLong() != 0;
    case QMetaType::Double:
        return value->toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value->toString();
        // Only these words count, so "2" is false here although toInteger reads it as 2.
        return text == QLatin1String("1") || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
               text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    default:
        return false;
    }
}

qint64 toInteger(const std::optional<QVariant>& value) {
    if (!value) {
        return 0;
    }
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value->toLongLong();
    case QMetaType::Double:
        return truncated(value->toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const QString text = value->toString().trimmed();
        // Trying a whole number first keeps digits a double would lose, as in "9007199254740993";
        // "2.9" fails here and becomes 2 below.
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            return whole;
        }
        return truncated(numberInText(text).value_or(0.0));
    }
    default:
        return 0;
    }
}

double toDouble(const std::optional<QVariant>& value) {
    if (!value) {
        return 0.0;
    }
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        return static_cast<double>(value->toLongLong());
    case QMetaType::Double:
        return value->toDouble();
    case QMetaType::QString:
        return numberInText(value->toString()).value_or(0.0);
    default:
        return 0.0;
    }
}

std::optional<QString> toText(const std::optional<QVariant>& value) {
    if (!value) {
        return std::nullopt;
    }
    switch (value->typeId()) {
    case QMetaType::QString:
        return value->toString();
    case QMetaType::Bool:
        return value->toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
        return QString::number(value->toLongLong());
    case QMetaType::Double:
        // The shortest form that reads back as the same double, so 0.1 gives "0.1".
        return QString::number(value->toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

} // namespace Platform::UserDefaultsReading
