#pragma once

#include <QString>

#include "Plinth/CustomProtocols/ErrorException.h"

// A result row that cannot become the requested value: a missing column, or NULL or a value of another
// type where the record needs a value of its own type.
class RowDecodingError : public ErrorException {
public:
    RowDecodingError(const QString& column, const QString& problem, const QString& sql);

    const QString& column() const { return m_column; }

private:
    QString m_column;
};
