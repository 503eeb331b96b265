/*
 * Builds the exception for SQLite failures: describe() composes the readable text for the base
 * class, while the codes, bare message and SQL are kept separately for callers.
 */
#include "DatabaseError.h"

#include <SQLiteCpp/Exception.h>

namespace {

QString describe(int resultCode, const QString& message, const QString& sql) {
    QString text = QStringLiteral("SQLite error %1: %2").arg(resultCode).arg(message);
    // Failures without a statement, such as opening a file, end after the message.
    if (!sql.isEmpty()) {
        text += QStringLiteral(" - while executing `%1`").arg(sql);
    }
    return text;
}

} // namespace

// The base error carries the extended code, but its text shows the primary one.
DatabaseError::DatabaseError(int resultCode, int extendedResultCode, const QString& message,
                             const QString& sql)
    : ErrorException(
          Error(QStringLiteral("DatabaseError"), extendedResultCode, describe(resultCode, message, sql)))
    , m_resultCode(resultCode)
    , m_extendedResultCode(extendedResultCode)
    , m_message(message)
    , m_sql(sql) {}

DatabaseError DatabaseError::fromException(const SQLite::Exception& exception, const QString& sql) {
    return DatabaseError(exception.getErrorCode(), exception.getExtendedErrorCode(),
                         QString::fromUtf8(exception.what()), sql);
}
