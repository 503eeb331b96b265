#pragma once

#include <concepts>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One SQLite value: NULL, integer, real, text or blob. Statement arguments are lists of these.
class DatabaseValue {
public:
    using Storage = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    DatabaseValue() = default;
    DatabaseValue(std::nullopt_t) {}
    template <std::integral Integer>
    DatabaseValue(Integer value)
        : m_storage(static_cast<qint64>(value)) {}
    DatabaseValue(double value);
    DatabaseValue(const QString& text);
    DatabaseValue(const QByteArray& bytes);
    // Dates are stored as UTC text "yyyy-MM-dd HH:mm:ss.SSS", which sorts and compares as text.
    DatabaseValue(const QDateTime& date);
    template <class Value>
    DatabaseValue(const std::optional<Value>& value) {
        if (value) {
            *this = DatabaseValue(*value);
        }
    }

    const Storage& storage() const { return m_storage; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_storage); }

    // How the value shows in error messages: NULL, 42, 2.5, "text" or <3 bytes>.
    QString description() const;

    bool operator==(const DatabaseValue& other) const = default;

    // The stored text form of a date, and the date read back from the text forms SQLite uses
    // ("yyyy-MM-dd HH:mm[:ss[.SSS]]", also with "T" between date and time), all UTC.
    static QString textFromDate(const QDateTime& date);
    static std::optional<QDateTime> dateFromText(const QString& text);
    // The same over a column's bytes as SQLite hands them out: a date is ASCII, any other byte fails it.
    static std::optional<QDateTime> dateFromText(QLatin1StringView text);

private:
    Storage m_storage;
};
