#pragma once

#include <optional>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "Platform/Workspace/DesktopEntry.h"

namespace Platform {

// The desktop files of the XDG application folders, read once into a snapshot. As the Desktop Entry rules
// say, the first file of an id in folder order wins, and a winner marked Hidden removes the id altogether.
class DesktopEntryIndex {
public:
    DesktopEntryIndex(const QStringList& applicationFolders, const QString& locale);

    // $XDG_DATA_HOME/applications, then the applications folder of each $XDG_DATA_DIRS entry.
    static QStringList applicationFolders();
    // The index of the current environment's folders and locale.
    static DesktopEntryIndex current();

    // Whether the folders still look as they did when read (no file added, removed or renamed).
    bool isCurrent() const;

    const QString& locale() const { return m_locale; }

    // Every entry that is not Hidden, one per id, in folder order.
    const QList<DesktopEntry>& entries() const { return m_entries; }

    // The application entry with this id, matched exactly, else ignoring letter case.
    std::optional<DesktopEntry> application(const QString& id) const;
    // The application entry read from this file.
    std::optional<DesktopEntry> applicationAt(const QString& filePath) const;
    // The application entry a window with this WM_CLASS belongs to: StartupWMClass first, then the
    // desktop file's base name, each tried with the class and then the instance part.
    std::optional<DesktopEntry> applicationForWindowClass(const QString& instance,
                                                          const QString& className) const;

private:
    void readFolder(const QString& folder, QHash<QString, bool>& seenIds);

    QStringList m_folders;
    QString m_locale;
    QHash<QString, QDateTime> m_folderStamps;
    QList<DesktopEntry> m_entries;
};

} // namespace Platform
