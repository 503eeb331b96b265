/*
 * Reduces the time between two moments to a signed count of one unit, negative for the past, and
 * lets ICU put that into the locale's words.
 */
#include "RelativeDateText.h"

#include <cmath>
#include <cstdlib>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

namespace {

struct Offset {
    double amount;
    URelativeDateTimeUnit unit;
};

// Whole units, counted towards zero, as calendars count elapsed time.
Offset offsetBetween(qint64 seconds) {
    constexpr qint64 minute = 60;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    // Ordered from short to long, as the first row whose limit exceeds the size wins. Months count
    // as 30 days and years as 365, so 364 days give 12 months and 365 give 1 year.
    const struct {
        qint64 below;
        qint64 length;
        URelativeDateTimeUnit unit;
    } units[] = {
        {minute, 1, UDAT_REL_UNIT_SECOND},       {hour, minute, UDAT_REL_UNIT_MINUTE},
        {day, hour, UDAT_REL_UNIT_HOUR},         {7 * day, day, UDAT_REL_UNIT_DAY},
        {30 * day, 7 * day, UDAT_REL_UNIT_WEEK}, {365 * day, 30 * day, UDAT_REL_UNIT_MONTH},
    };
    const qint64 size = std::llabs(seconds);
    for (const auto& unit : units) {
        if (size < unit.below) {
            // Divides the signed value, which keeps the direction: 5400 seconds ago is under a
            // day, and -5400 / 3600 gives -1 hour.
            return {static_cast<double>(seconds / unit.length), unit.unit};
        }
    }
    return {static_cast<double>(seconds / (365 * day)), UDAT_REL_UNIT_YEAR};
}

} // namespace

QString RelativeDateText::format(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    const Offset offset = offsetBetween(now.secsTo(date));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toUtf8().constData());
    // With a null number format ICU makes the locale's own.
    icu::RelativeDateTimeFormatter formatter(icuLocale, nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    // ICU calls do nothing once status holds a failure, so one check after both is enough.
    formatter.format(offset.amount, offset.unit, text, status);
    if (U_FAILURE(status)) {
        return QString();
    }
    // Both sides are UTF-16. The length is passed because the buffer need not end in a null, and
    // the characters are copied before text goes away.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
