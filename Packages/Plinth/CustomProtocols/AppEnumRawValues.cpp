#include "AppEnumRawValues.h"

#include <limits>

#include <locale.h>
#include <stdlib.h>

#include <QByteArray>

namespace DoubleAppEnum {

double doubleValue(QStringView rawValue) {
    if (rawValue.isEmpty() || rawValue.front().isSpace()) {
        return 0;
    }
    // strtod_l with the C locale reads what the platform's number parser reads (decimal, hexadecimal,
    // infinity, NaN) whatever LC_NUMERIC the process runs with.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray text = rawValue.toUtf8();
    char* end = nullptr;
    const double value = strtod_l(text.constData(), &end, cLocale);
    if (end != text.constData() + text.size()) {
        return 0;
    }
    return value;
}

} // namespace DoubleAppEnum

namespace IntAppEnum {

qint64 intValue(QStringView rawValue) {
    qsizetype index = 0;
    bool negative = false;
    if (!rawValue.isEmpty() && (rawValue.front() == u'+' || rawValue.front() == u'-')) {
        negative = rawValue.front() == u'-';
        index = 1;
    }
    if (index == rawValue.size()) {
        return 0;
    }
    // Accumulated towards the sign's side, so the most negative value fits too.
    qint64 value = 0;
    for (; index < rawValue.size(); ++index) {
        const char16_t unit = rawValue[index].unicode();
        if (unit < u'0' || unit > u'9') {
            return 0;
        }
        const int digit = unit - u'0';
        if (negative) {
            if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
                return 0;
            }
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
                return 0;
            }
            value = value * 10 + digit;
        }
    }
    return value;
}

} // namespace IntAppEnum
