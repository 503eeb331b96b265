/*
 * Starts access to a folder and stops it again only if the start succeeded, so the two stay
 * balanced.
 */
#include "ScopedFolderAccess.h"

#include "Platform/Bookmarks/SecurityScopedAccess.h"

// m_folder is declared first, so it already holds the moved path when start() reads it.
ScopedFolderAccess::ScopedFolderAccess(QString folder)
    : m_folder(std::move(folder))
    , m_active(Platform::SecurityScopedAccess::shared().start(m_folder)) {}

ScopedFolderAccess::~ScopedFolderAccess() {
    if (m_active) {
        Platform::SecurityScopedAccess::shared().stop(m_folder);
    }
}
