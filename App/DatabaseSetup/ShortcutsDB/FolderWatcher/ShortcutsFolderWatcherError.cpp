/*
 * Turns a folder watcher error into the text shown to the user and into the general Error value,
 * which carries a domain name, the enumerator's number as its code and that same text.
 */
#include "ShortcutsFolderWatcherError.h"

#include "Plinth/Localization/Localized.h"

QString localizedDescription(ShortcutsFolderWatcherError error) {
    switch (error) {
    case ShortcutsFolderWatcherError::unableToMonitor:
        return localized("error.shortcutsFolder.monitorFailed",
                         "Quillet couldn't monitor the Shortcuts folder for changes.",
                         "Error description shown when Quillet cannot watch the user's Shortcuts folder for "
                         "database changes. Keep 'Quillet' unchanged and use the target locale's Shortcuts "
                         "app name from L10N.md.");
    }
    // The switch has no default, so a compiler can warn when a new enumerator lacks its text; a
    // value outside the enumeration ends here.
    return {};
}

Error toError(ShortcutsFolderWatcherError error) {
    return Error(QStringLiteral("ShortcutsFolderWatcherError"), static_cast<int>(error),
                 localizedDescription(error));
}
