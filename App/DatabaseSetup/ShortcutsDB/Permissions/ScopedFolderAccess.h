#pragma once

#include <QString>

// One started security-scoped access to a folder, stopped when this object goes away.
class ScopedFolderAccess {
public:
    // Starts access; isActive() tells whether it started.
    explicit ScopedFolderAccess(QString folder);
    ~ScopedFolderAccess();

    ScopedFolderAccess(const ScopedFolderAccess&) = delete;
    ScopedFolderAccess& operator=(const ScopedFolderAccess&) = delete;

    bool isActive() const { return m_active; }

private:
    QString m_folder;
    bool m_active;
};
