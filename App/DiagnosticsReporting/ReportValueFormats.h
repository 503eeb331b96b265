#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// How the application's sections of the diagnostics report write their values.

// "true" or "false".
QString reportBoolean(bool value);
// Decimal, without grouping.
QString reportCount(qint64 count);
// In UTC, as in "2025-03-04 05:06:07 +0000".
QString reportDate(const QDateTime& date);
// The dates separated by ", " inside square brackets: "[]" when there are none.
QString reportDates(const QList<QDateTime>& dates);
