#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

// Errors of the tag database. It raises only connectionFailed, unableToAttachShortcutsDB and readOnly
// itself; errors of SQLite pass through as they are. The values are the error codes.
enum class QuilletDBError {
    unableToCreateDatabase,
    unableToAttachShortcutsDB,
    migrationFailed,
    queryFailed,
    invalidData,
    connectionFailed,
    // The database could be opened only for reading: tags cannot be added or removed now.
    readOnly,
};

QString localizedDescription(QuilletDBError error);
Error toError(QuilletDBError error);
