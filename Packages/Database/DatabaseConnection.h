#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <SQLiteCpp/Database.h>

#include <QString>

#include "Database/DatabaseRow.h"
#include "Database/DatabaseValue.h"
#include "Database/RowDecodingError.h"

using DatabaseArguments = std::vector<DatabaseValue>;

// The connection of a database queue, handed to the work the queue runs. Every statement binds its
// values as arguments (never pasted into the SQL text); the number of arguments must match the
// statement's parameters. Failures throw DatabaseError (or RowDecodingError from the decoders).
class DatabaseConnection {
public:
    DatabaseConnection(const QString& path, int openFlags, int busyTimeoutMilliseconds);

    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Runs one statement to its end (rows it returns are skipped); answers the rows it changed.
    int execute(const QString& sql, const DatabaseArguments& arguments = {});
    // Runs several statements separated by semicolons, without arguments.
    void executeScript(const QString& sql);
    // Hands each result row to the visitor until the visitor answers false.
    void forEachRow(const QString& sql, const DatabaseArguments& arguments,
                    const std::function<bool(const DatabaseRow&)>& visitor);

    // Decodes every row, or the first row, with the given decoder, or with Record::fromRow(row).
    template <class Decoder>
    auto fetchAll(const QString& sql, const DatabaseArguments& arguments, Decoder decode) {
        std::vector<std::invoke_result_t<Decoder&, const DatabaseRow&>> values;
        forEachRow(sql, arguments, [&](const DatabaseRow& row) {
            values.push_back(decode(row));
            return true;
        });
        return values;
    }
    template <class Decoder>
    auto fetchOne(const QString& sql, const DatabaseArguments& arguments, Decoder decode) {
        std::optional<std::invoke_result_t<Decoder&, const DatabaseRow&>> value;
        forEachRow(sql, arguments, [&](const DatabaseRow& row) {
            value.emplace(decode(row));
            return false;
        });
        return value;
    }
    // Like fetchAll(), but a row the decoder cannot read (RowDecodingError) is left out: `skipped` gets
    // the row and the error, and the rows after it are still read. Other errors end the fetch as usual.
    template <class Decoder, class Skipped>
    auto fetchDecodable(const QString& sql, const DatabaseArguments& arguments, Decoder decode,
                        Skipped skipped) {
        std::vector<std::invoke_result_t<Decoder&, const DatabaseRow&>> values;
        forEachRow(sql, arguments, [&](const DatabaseRow& row) {
            try {
                values.push_back(decode(row));
            } catch (const RowDecodingError& error) {
                skipped(row, error);
            }
            return true;
        });
        return values;
    }
    // The first row the decoder can read, the rows before it handed to `skipped` as above.
    template <class Decoder, class Skipped>
    auto fetchFirstDecodable(const QString& sql, const DatabaseArguments& arguments, Decoder decode,
                             Skipped skipped) {
        std::optional<std::invoke_result_t<Decoder&, const DatabaseRow&>> value;
        forEachRow(sql, arguments, [&](const DatabaseRow& row) {
            try {
                value.emplace(decode(row));
            } catch (const RowDecodingError& error) {
                skipped(row, error);
                return true;
            }
            return false;
        });
        return value;
    }
    template <class Record>
    std::vector<Record> fetchAll(const QString& sql, const DatabaseArguments& arguments = {}) {
        return fetchAll(sql, arguments, &Record::fromRow);
    }
    template <class Record>
    std::optional<Record> fetchOne(const QString& sql, const DatabaseArguments& arguments = {}) {
        return fetchOne(sql, arguments, &Record::fromRow);
    }

    bool isInTransaction() const;
    bool isReadOnly() const { return m_readOnly; }

private:
    SQLite::Database m_database;
    bool m_readOnly;
};
