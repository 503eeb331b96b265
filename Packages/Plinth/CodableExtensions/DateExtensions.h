#pragma once

#include <optional>

#include <QDateTime>
#include <QLocale>
#include <QString>

// `now` minus whole days of 24 × 60 × 60 seconds each, with no calendar or daylight-saving adjustment;
// a negative count lies in the future.
QDateTime daysAgo(qint64 days, const QDateTime& now = QDateTime::currentDateTimeUtc());

// The start of the local day written as "yyyy-MM-dd", or nothing when the text is no such date.
std::optional<QDateTime> dateFromYearMonthDay(const QString& text);

// The local calendar day of the date as "yyyy-MM-dd".
QString yearMonthDayString(const QDateTime& date);

// The local calendar day in the locale's medium style (month abbreviated, no weekday, no time), as in
// "Mar 4, 2025" for American English.
QString mediumDateString(const QDateTime& date, const QLocale& locale = QLocale());
