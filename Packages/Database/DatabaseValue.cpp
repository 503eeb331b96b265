#include "DatabaseValue.h"

#include <QRegularExpression>
#include <QTimeZone>

DatabaseValue::DatabaseValue(double value)
    : m_storage(value) {}

DatabaseValue::DatabaseValue(const QString& text)
    : m_storage(text) {}

DatabaseValue::DatabaseValue(const QByteArray& bytes)
    : m_storage(bytes) {}

DatabaseValue::DatabaseValue(const QDateTime& date)
    : m_storage(textFromDate(date)) {}

QString DatabaseValue::description() const {
    struct Describe {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 value) const { return QString::number(value); }
        QString operator()(double value) const { return QString::number(value, 'g', 17); }
        QString operator()(const QString& text) const { return QLatin1Char('"') + text + QLatin1Char('"'); }
        QString operator()(const QByteArray& bytes) const {
            return QStringLiteral("<%1 bytes>").arg(bytes.size());
        }
    };
    return std::visit(Describe{}, m_storage);
}

QString DatabaseValue::textFromDate(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> DatabaseValue::dateFromText(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QString fraction = match.captured(7).leftJustified(3, QLatin1Char('0'));
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     fraction.toInt());
    if (!day.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(day, time, QTimeZone::utc());
}
