#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A moment relative to now in the locale's words, using names where the language has them ("yesterday",
// "last week") and counting otherwise ("2 hours ago", "in 3 days"). The unit is the largest one that fits
// the time between the two moments.
class RelativeDateText {
public:
    RelativeDateText() = delete;

    // Empty when the locale's rules cannot be loaded.
    static QString format(const QDateTime& date, const QDateTime& now, const QLocale& locale);
};
