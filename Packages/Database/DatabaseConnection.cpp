/*
 * Runs SQL through SQLiteCpp and turns its exceptions into DatabaseError, adding the failing
 * statement's text. Statements with arguments are prepared, bound by bindArguments() and then
 * stepped; scripts go straight to the database. A prepared statement lives only for the call that
 * made it, so nothing read from its rows may be kept by reference afterwards.
 */
#include "DatabaseConnection.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "Database/DatabaseError.h"

namespace {

void bindArguments(SQLite::Statement& statement, const DatabaseArguments& arguments, const QString& sql) {
    const int expected = statement.getBindParameterCount();
    if (static_cast<qsizetype>(arguments.size()) != expected) {
        // Checked before anything is bound, because SQLite treats an unbound parameter as NULL and
        // would run the statement with too few arguments without complaint.
        throw DatabaseError(SQLITE_RANGE, SQLITE_RANGE,
                            QStringLiteral("wrong number of statement arguments: %1 given, %2 expected")
                                .arg(arguments.size())
                                .arg(expected),
                            sql);
    }
    // SQLite numbers its parameters from 1, so the first argument goes to index 1.
    int index = 1;
    for (const DatabaseValue& argument : arguments) {
        struct Bind {
            SQLite::Statement& statement;
            int index;
            // An empty variant binds NULL.
            void operator()(std::monostate) const { statement.bind(index); }
            void operator()(qint64 value) const { statement.bind(index, static_cast<int64_t>(value)); }
            void operator()(double value) const { statement.bind(index, value); }
            // The temporary string may die after this call, since this form of bind() makes SQLite
            // take its own copy.
            void operator()(const QString& text) const { statement.bind(index, text.toStdString()); }
            void operator()(const QByteArray& bytes) const {
                statement.bind(index, bytes.constData(), static_cast<int>(bytes.size()));
            }
        };
        std::visit(Bind{statement, index}, argument.storage());
        ++index;
    }
}

} // namespace

// The function try block also covers the initializer list, where opening the file can throw. No
// statement exists yet, so the message carries the path instead.
DatabaseConnection::DatabaseConnection(const QString& path, int openFlags, int busyTimeoutMilliseconds) try
    : m_database(path.toStdString(), openFlags, busyTimeoutMilliseconds)
    , m_readOnly((openFlags & SQLite::OPEN_READONLY) != 0) {
} catch (const SQLite::Exception& exception) {
    throw DatabaseError(exception.getErrorCode(), exception.getExtendedErrorCode(),
                        QStringLiteral("%1 (%2)").arg(QString::fromUtf8(exception.what()), path));
}

int DatabaseConnection::execute(const QString& sql, const DatabaseArguments& arguments) {
    try {
        SQLite::Statement statement(m_database, sql.toStdString());
        bindArguments(statement, arguments, sql);
        // Steps past any returned rows, as a statement has done all its work only when stepping
        // reports the end.
        while (statement.executeStep()) {
        }
        return sqlite3_changes(m_database.getHandle());
    } catch (const SQLite::Exception& exception) {
        throw DatabaseError::fromException(exception, sql);
    }
}

void DatabaseConnection::executeScript(const QString& sql) {
    try {
        // Stops at the first failing statement; those before it stay in effect unless the script
        // or caller opened a transaction.
        m_database.exec(sql.toStdString());
    } catch (const SQLite::Exception& exception) {
        throw DatabaseError::fromException(exception, sql);
    }
}

void DatabaseConnection::forEachRow(const QString& sql, const DatabaseArguments& arguments,
                                    const std::function<bool(const DatabaseRow&)>& visitor) {
    try {
        SQLite::Statement statement(m_database, sql.toStdString());
        bindArguments(statement, arguments, sql);
        // One row object serves the whole loop and shows whichever row the statement is on, so a
        // visitor must copy what it keeps.
        const DatabaseRow row(statement);
        while (statement.executeStep()) {
            if (!visitor(row)) {
                // Leaving early destroys the statement, which also ends its read; the remaining
                // rows are never fetched.
                return;
            }
        }
    } catch (const SQLite::Exception& exception) {
        throw DatabaseError::fromException(exception, sql);
    }
}

bool DatabaseConnection::isInTransaction() const {
    // SQLite switches autocommit off between BEGIN and COMMIT or ROLLBACK, so 0 means a
    // transaction is open.
    return sqlite3_get_autocommit(m_database.getHandle()) == 0;
}
