#include "ReportValueFormats.h"

#include <QStringList>

QString reportBoolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString reportCount(qint64 count) {
    return QString::number(count);
}

QString reportDate(const QDateTime& date) {
    // The format overload of toString() always uses the C locale, so digits stay ASCII.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QString reportDates(const QList<QDateTime>& dates) {
    QStringList texts;
    texts.reserve(dates.size());
    for (const QDateTime& date : dates) {
        texts.append(reportDate(date));
    }
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
