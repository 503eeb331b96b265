#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

// Errors of the tag database. It raises only connectionFailed and unableToAttachShortcutsDB itself;
// errors of SQLite pass through as they are. The values are the error codes.
enum class QuilletDBError {
    unableToCreateDatabase,
    unableToAttachShortcutsDB,
    migrationFailed,
    queryFailed,
    invalidData,
    connectionFailed,
};

QString localizedDescription(QuilletDBError error);
Error toError(QuilletDBError error);
