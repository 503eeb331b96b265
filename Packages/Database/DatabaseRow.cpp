/*
 * Decodes the cells of a statement's current row into Qt types. Getters by name find the column's
 * index in the names copied at construction, then read the cell from the statement at the moment
 * of the call. Getters by position skip that search and use the name only for error messages.
 * Failures end in one function that throws with the column, the problem and the query's SQL; it
 * does not return, which is why several getters end without a return statement.
 */
#include "DatabaseRow.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <strings.h>

#include "Database/RowDecodingError.h"

namespace {

// Keeps the storage class SQLite reports for the cell and converts nothing between classes. Byte
// counts are passed along, so text or blobs with embedded zero bytes are not cut short.
DatabaseValue cellValue(const SQLite::Column& cell) {
    switch (cell.getType()) {
    case SQLITE_INTEGER:
        return DatabaseValue(static_cast<qint64>(cell.getInt64()));
    case SQLITE_FLOAT:
        return DatabaseValue(cell.getDouble());
    case SQLITE3_TEXT:
        return DatabaseValue(QString::fromUtf8(cell.getText(), cell.getBytes()));
    case SQLITE_BLOB:
        return DatabaseValue(QByteArray(static_cast<const char*>(cell.getBlob()), cell.getBytes()));
    // SQLITE_NULL ends here and becomes the NULL value.
    default:
        return DatabaseValue();
    }
}

} // namespace

DatabaseRow::DatabaseRow(const SQLite::Statement& statement)
    : m_statement(statement) {
    const int count = m_statement.getColumnCount();
    m_columnNames.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        m_columnNames.emplace_back(m_statement.getColumnName(index));
    }
}

// The first match wins, so when a join yields both "id" and "ID" the later one can be reached only
// by position. Gives -1 when nothing matches.
int DatabaseRow::indexOf(const char* column) const {
    for (size_t index = 0; index < m_columnNames.size(); ++index) {
        if (strcasecmp(m_columnNames[index].c_str(), column) == 0) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Lets a caller tell an absent column from a NULL one; the optional getters throw for the absent
// one.
bool DatabaseRow::hasColumn(const char* column) const {
    return indexOf(column) >= 0;
}

void DatabaseRow::fail(const char* column, const QString& problem) const {
    throw RowDecodingError(QString::fromUtf8(column), problem,
                           QString::fromStdString(m_statement.getQuery()));
}

void DatabaseRow::failType(const char* column, const DatabaseValue& value, const char* wanted) const {
    // Both arguments are filled in by one call, so a "%2" inside the value is not taken for a
    // placeholder. The text "abc" read as an integer gives: "abc" is not an integer.
    fail(column, QStringLiteral("%1 is not %2").arg(value.description(), QLatin1String(wanted)));
}

DatabaseValue DatabaseRow::value(const char* column) const {
    const int index = indexOf(column);
    if (index < 0) {
        fail(column, QStringLiteral("no such column in the row"));
    }
    return cellValue(m_statement.getColumn(index));
}

std::optional<qint64> DatabaseRow::optionalInteger(const char* column) const {
    const DatabaseValue cell = value(column);
    if (cell.isNull()) {
        return std::nullopt;
    }
    // Nothing is converted: a real 3.0 or the text "3" fails just as a blob does.
    if (const auto* integer = std::get_if<qint64>(&cell.storage())) {
        return *integer;
    }
    failType(column, cell, "an integer");
}

qint64 DatabaseRow::integer(const char* column) const {
    if (const auto result = optionalInteger(column)) {
        return *result;
    }
    // Only NULL gets this far, since a missing column or another type has already thrown. The
    // empty value makes the message say "NULL is not an integer".
    failType(column, DatabaseValue(), "an integer");
}

double DatabaseRow::real(const char* column) const {
    const DatabaseValue cell = value(column);
    if (const auto* number = std::get_if<double>(&cell.storage())) {
        return *number;
    }
    if (const auto* integer = std::get_if<qint64>(&cell.storage())) {
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(*integer);
    }
    failType(column, cell, "a real number");
}

std::optional<QString> DatabaseRow::optionalText(const char* column) const {
    const DatabaseValue cell = value(column);
    if (cell.isNull()) {
        return std::nullopt;
    }
    if (const auto* text = std::get_if<QString>(&cell.storage())) {
        return *text;
    }
    failType(column, cell, "text");
}

QString DatabaseRow::text(const char* column) const {
    if (auto result = optionalText(column)) {
        return *result;
    }
    failType(column, DatabaseValue(), "text");
}

QByteArray DatabaseRow::blob(const char* column) const {
    const DatabaseValue cell = value(column);
    if (const auto* bytes = std::get_if<QByteArray>(&cell.storage())) {
        return *bytes;
    }
    if (const auto* text = std::get_if<QString>(&cell.storage())) {
        return text->toUtf8();
    }
    failType(column, cell, "a blob");
}

QDateTime DatabaseRow::date(const char* column) const {
    const int index = indexOf(column);
    if (index >= 0) {
        // Read from SQLite's bytes: a text made only to be parsed would cost a copy per date.
        const SQLite::Column cell = m_statement.getColumn(index);
        if (cell.getType() == SQLITE3_TEXT) {
            const char* text = cell.getText();
            // The bytes are viewed as Latin-1 without decoding UTF-8, which is enough because the
            // parser accepts only ASCII digits and separators.
            if (auto date = DatabaseValue::dateFromText(QLatin1StringView(text, cell.getBytes()))) {
                return *date;
            }
        }
    }
    // Reached for a missing column, a cell that is not text, and text that does not parse. For a
    // missing column value() throws first, so the error says so instead of complaining about a
    // date. The text is copied only on this path.
    failType(column, value(column), "a date");
}

const char* DatabaseRow::nameAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_columnNames.size()) {
        // There is no name to report for a position out of range, so the number itself stands in
        // as the column, such as "7".
        fail(std::to_string(index).c_str(), QStringLiteral("no such column in the row"));
    }
    return m_columnNames[static_cast<size_t>(index)].c_str();
}

qint64 DatabaseRow::integerAt(int index) const {
    // Fetching the name first also checks the range before SQLite is asked for the cell.
    const char* name = nameAt(index);
    const SQLite::Column cell = m_statement.getColumn(index);
    if (cell.getType() != SQLITE_INTEGER) {
        failType(name, cellValue(cell), "an integer");
    }
    return cell.getInt64();
}

std::optional<QString> DatabaseRow::optionalTextAt(int index) const {
    const char* name = nameAt(index);
    const SQLite::Column cell = m_statement.getColumn(index);
    switch (cell.getType()) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE3_TEXT:
        return QString::fromUtf8(cell.getText(), cell.getBytes());
    default:
        // The full value is built only for the message; the normal path makes no DatabaseValue.
        failType(name, cellValue(cell), "text");
    }
}

QString DatabaseRow::textAt(int index) const {
    if (auto result = optionalTextAt(index)) {
        return *result;
    }
    failType(nameAt(index), DatabaseValue(), "text");
}
