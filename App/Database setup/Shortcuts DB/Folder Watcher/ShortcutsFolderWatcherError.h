/*
 * Names the folder watcher's failure and declares its text and Error form.
 */
#pragma once

#include <QString>

#include "Error.h"

enum class ShortcutsFolderWatcherError {
    unableToMonitor,
};

QString localizedDescription(ShortcutsFolderWatcherError error);
Error toError(ShortcutsFolderWatcherError error);
