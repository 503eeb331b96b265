#pragma once

#include <QString>

#include "Plinth/CustomProtocols/ErrorException.h"

namespace SQLite {
class Exception;
}

// A failure reported by SQLite: its result codes and message, and the statement that failed.
class DatabaseError : public ErrorException {
public:
    DatabaseError(int resultCode, int extendedResultCode, const QString& message, const QString& sql = {});
    static DatabaseError fromException(const SQLite::Exception& exception, const QString& sql = {});

    int resultCode() const { return m_resultCode; }
    int extendedResultCode() const { return m_extendedResultCode; }
    const QString& message() const { return m_message; }
    const QString& sql() const { return m_sql; }

private:
    int m_resultCode;
    int m_extendedResultCode;
    QString m_message;
    QString m_sql;
};
