/*
 * Builds the message for a failed decode; one arg call fills all three places, so a "%1" inside
 * the SQL stays as written.
 */
#include "RowDecodingError.h"

RowDecodingError::RowDecodingError(const QString& column, const QString& problem, const QString& sql)
    : ErrorException(
          Error(QStringLiteral("RowDecodingError"), 0,
                QStringLiteral("could not decode column `%1`: %2 - row of `%3`").arg(column, problem, sql)))
    , m_column(column) {}
