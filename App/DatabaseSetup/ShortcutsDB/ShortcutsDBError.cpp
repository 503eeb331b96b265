/*
 * Turns a failure of the Shortcuts library reader into a general Error, whose code is the
 * enumerator's number and whose message is the localized description.
 */
#include "ShortcutsDBError.h"

#include "Plinth/Localization/Localized.h"

QString localizedDescription(ShortcutsDBError error) {
    switch (error) {
    case ShortcutsDBError::unableToRead:
        return localized("error.shortcutsDatabase.readFailed",
                         "Quillet couldn't read the Shortcuts database.",
                         "Error description shown when Quillet cannot read Apple's Shortcuts database after "
                         "folder access was granted. Keep 'Quillet' unchanged and use the target locale's "
                         "Shortcuts app name from L10N.md.");
    }
    // A value cast from outside the enumeration gets a null string.
    return {};
}

Error toError(ShortcutsDBError error) {
    return Error(QStringLiteral("ShortcutsDBError"), static_cast<int>(error), localizedDescription(error));
}
