#include "DateExtensions.h"

#include <QRegularExpression>

namespace {

const QString yearMonthDayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

QDateTime daysAgo(qint64 days, const QDateTime& now) {
    return now.addSecs(-days * 24 * 60 * 60);
}

std::optional<QDateTime> dateFromYearMonthDay(const QString& text) {
    const QDate day = QDate::fromString(text, yearMonthDayFormat);
    if (!day.isValid()) {
        return std::nullopt;
    }
    return day.startOfDay();
}

QString yearMonthDayString(const QDateTime& date) {
    return date.toLocalTime().toString(yearMonthDayFormat);
}

QString mediumDateString(const QDateTime& date, const QLocale& locale) {
    // Qt knows long and short date styles only; the medium one is the long one without the weekday and
    // with the month's abbreviated name. The weekday goes with the punctuation and spaces beside it.
    static const QRegularExpression weekday(QStringLiteral("^dddd[^\\p{L}\\p{N}']*|[^\\p{L}\\p{N}']*dddd$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date.toLocalTime().date(), format);
}
