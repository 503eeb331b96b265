#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

// Why access to the Shortcuts folder could not be had. The values are the error codes.
enum class SecurityScopedFolderBookmarkError {
    fileNotFound,
    folderNotFound,
    unableToRestoreBookmark,
    unableToRead,
    userCancelledPermissionsDialog,
    wrongFolder,
};

QString localizedDescription(SecurityScopedFolderBookmarkError error);
Error toError(SecurityScopedFolderBookmarkError error);
