/*
 * Names why watching the folder can fail and declares the conversions to text and Error.
 */
#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

enum class ShortcutsFolderWatcherError {
    unableToMonitor,
};

QString localizedDescription(ShortcutsFolderWatcherError error);
Error toError(ShortcutsFolderWatcherError error);
