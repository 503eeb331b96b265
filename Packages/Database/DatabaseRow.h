#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "Database/DatabaseValue.h"

namespace SQLite {
class Statement;
}

// The current result row of a statement, valid only while the fetch that hands it out runs.
// Columns are looked up by name, ignoring ASCII case as SQL does. The typed getters throw
// RowDecodingError for a missing column and for NULL or a value of another type; the optional getters
// accept NULL.
class DatabaseRow {
public:
    explicit DatabaseRow(const SQLite::Statement& statement);

    bool hasColumn(const char* column) const;
    DatabaseValue value(const char* column) const;

    qint64 integer(const char* column) const;
    std::optional<qint64> optionalInteger(const char* column) const;
    // Integers are accepted too: a REAL column keeps whole numbers as integers when it can.
    double real(const char* column) const;
    QString text(const char* column) const;
    std::optional<QString> optionalText(const char* column) const;
    // Text is accepted as its UTF-8 bytes.
    QByteArray blob(const char* column) const;
    QDateTime date(const char* column) const;

    // The same by position in the select list (0 is the first), for queries read often enough that
    // looking columns up by name shows.
    qint64 integerAt(int index) const;
    QString textAt(int index) const;
    std::optional<QString> optionalTextAt(int index) const;

private:
    int indexOf(const char* column) const;
    const char* nameAt(int index) const;
    [[noreturn]] void fail(const char* column, const QString& problem) const;
    [[noreturn]] void failType(const char* column, const DatabaseValue& value, const char* wanted) const;

    const SQLite::Statement& m_statement;
    // Read once: asking SQLite for a column's name takes the connection's lock, and a record decodes
    // several columns of every row by name.
    std::vector<std::string> m_columnNames;
};
