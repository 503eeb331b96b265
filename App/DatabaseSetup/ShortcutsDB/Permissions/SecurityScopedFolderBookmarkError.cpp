/*
 * Gives each reason for failing to reach the Shortcuts folder its text for the user, and wraps
 * reason and text in the general Error value.
 */
#include "SecurityScopedFolderBookmarkError.h"

#include "Plinth/Localization/Localized.h"

QString localizedDescription(SecurityScopedFolderBookmarkError error) {
    switch (error) {
    case SecurityScopedFolderBookmarkError::fileNotFound:
        return localized(
            "error.shortcutsFolder.fileNotFound", "The selected file could not be found.",
            "Error description shown when a stored security-scoped bookmark points to a file that "
            "no longer exists. This is explanatory text, not a title.");
    case SecurityScopedFolderBookmarkError::folderNotFound:
        return localized(
            "error.shortcutsFolder.folderNotFound", "The selected folder could not be found.",
            "Error description shown when the selected Shortcuts folder no longer exists. This is "
            "explanatory text, not a title.");
    // ShortcutsFolderAccess returns this when no bookmark can be made of a folder the user has
    // just chosen.
    case SecurityScopedFolderBookmarkError::unableToRestoreBookmark:
        return localized(
            "error.shortcutsFolder.bookmarkRestoreFailed",
            "Quillet couldn't restore access to the Shortcuts folder.",
            "Error description shown when Quillet cannot restore the saved folder grant "
            "giving it read access to the user's Shortcuts folder. Keep 'Quillet' unchanged and use "
            "the target locale's Shortcuts app name from L10N.md.");
    // Returned when a chosen folder cannot be listed, and thrown when the granted folder cannot be
    // proven before use.
    case SecurityScopedFolderBookmarkError::unableToRead:
        return localized(
            "error.shortcutsFolder.readFailed", "Quillet couldn't read the Shortcuts folder.",
            "Error description shown when Quillet has a folder bookmark but cannot read the user's "
            "Shortcuts folder. Keep 'Quillet' unchanged and use the target locale's Shortcuts app "
            "name from L10N.md.");
    // Stands also for a panel confirmed without a path and for a folder access object that went
    // away while the panel was open.
    case SecurityScopedFolderBookmarkError::userCancelledPermissionsDialog:
        return localized("error.shortcutsFolder.permissionCancelled", "Folder access was not granted.",
                         "Error description shown after the user cancels the folder dialog without "
                         "granting Quillet read access to the Shortcuts folder.");
    // Unlike the other failures of the panel, this one is published as the status too, so it
    // reaches observers who did not make the request.
    case SecurityScopedFolderBookmarkError::wrongFolder:
        return localized(
            "error.shortcutsFolder.wrongFolder",
            "This is not the right folder. Try again and make sure you don't change the folder "
            "before granting permission.",
            "Recovery instruction shown when the user changes the preselected folder in the folder "
            "dialog instead of granting access to the Shortcuts folder.");
    }
    // Reached only by a value that is no enumerator.
    return {};
}

// The code is the enumerator's position, from 0 for fileNotFound to 5 for wrongFolder, so an
// enumerator inserted in the middle shifts the codes after it.
Error toError(SecurityScopedFolderBookmarkError error) {
    return Error(QStringLiteral("SecurityScopedFolderBookmarkError"), static_cast<int>(error),
                 localizedDescription(error));
}
