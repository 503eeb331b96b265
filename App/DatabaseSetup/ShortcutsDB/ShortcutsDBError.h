/*
 * Declares the library reader's one failure, its text and its Error form.
 */
#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

enum class ShortcutsDBError {
    unableToRead,
};

QString localizedDescription(ShortcutsDBError error);
Error toError(ShortcutsDBError error);
