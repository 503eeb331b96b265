/*
 * Takes a snapshot of the desktop files in the application folders and answers lookups by
 * searching it in order. The constructor first settles which file owns each id, going by paths
 * alone, then reads those files and drops the hidden and unusable ones. Lookups return copies and
 * consider only entries that isApplication accepts. The snapshot never refreshes itself: isCurrent
 * tells whether the recorded folder times still hold, and a new index is needed when they do not.
 */
#include "DesktopEntryIndex.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace Platform {

namespace {

const QString desktopSuffix = QStringLiteral(".desktop");

// A missing folder gives an invalid time. Two invalid times compare equal, so the folder counts as
// unchanged until it is created.
QDateTime folderStamp(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() ? info.lastModified() : QDateTime();
}

// The base name of a desktop file: "bar" for ".../applications/foo/bar.desktop".
QString baseName(const DesktopEntry& entry) {
    const QString fileName = QFileInfo(entry.filePath).fileName();
    return fileName.left(fileName.size() - desktopSuffix.size());
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(const QStringList& applicationFolders, const QString& locale)
    : m_folders(applicationFolders)
    , m_locale(locale) {
    // Shared by all folders, so their order decides which file gets an id.
    QHash<QString, bool> seenIds;
    for (const QString& folder : m_folders) {
        // The time is taken before the folder is scanned, so a change made during the scan shows
        // up as a difference later.
        m_folderStamps.insert(folder, folderStamp(folder));
        readFolder(folder, seenIds);
    }
    for (DesktopEntry& entry : m_entries) {
        // A file that cannot be read keeps its empty type and is removed below.
        if (auto read = DesktopEntry::read(entry.filePath, entry.id, locale)) {
            entry = *read;
        }
    }
    // Hidden entries go only now, after their ids have blocked the same ids in later folders.
    // Entries with noDisplay stay and can still be found.
    m_entries.removeIf([](const DesktopEntry& entry) { return entry.hidden || entry.type.isEmpty(); });
}

QStringList DesktopEntryIndex::applicationFolders() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome)) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Filtering comes before the empty check, so a list of nothing but relative paths also gets
    // the defaults.
    dataDirs.removeIf([](const QString& dir) { return QDir::isRelativePath(dir); });
    if (dataDirs.isEmpty()) {
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    }
    QStringList folders;
    // The user's own folder comes first, so its files win over system ones with the same id.
    for (const QString& dir : QStringList{dataHome} + dataDirs) {
        const QString folder = QDir::cleanPath(dir + QStringLiteral("/applications"));
        if (!folders.contains(folder)) {
            folders.append(folder);
        }
    }
    return folders;
}

DesktopEntryIndex DesktopEntryIndex::current() {
    return DesktopEntryIndex(applicationFolders(), DesktopEntry::messagesLocale());
}

// A folder's time changes when files are added, removed or renamed in it. Rewriting a file in
// place does not change it, so the result then stays true.
bool DesktopEntryIndex::isCurrent() const {
    for (auto it = m_folderStamps.cbegin(); it != m_folderStamps.cend(); ++it) {
        if (folderStamp(it.key()) != it.value()) {
            return false;
        }
    }
    return true;
}

// Collects the files first (id and path only); the first file of an id keeps it, so later folders
// cannot take back an id that an earlier one hid.
void DesktopEntryIndex::readFolder(const QString& folder, QHash<QString, bool>& seenIds) {
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*") + desktopSuffix}, QDir::Files | QDir::Readable,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    // The iterator promises no order, and two files can share an id: "foo-bar.desktop" and
    // "foo/bar.desktop" both give "foo-bar". Sorting makes the winner predictable, here the first,
    // as "-" sorts before "/".
    std::sort(files.begin(), files.end());
    const QDir root(folder);
    for (const QString& file : files) {
        const QString relative = root.relativeFilePath(file);
        QString id = relative.left(relative.size() - desktopSuffix.size());
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        const QString subfolder = QFileInfo(file).absolutePath();
        // Recorded before the duplicate check, so a subfolder whose ids are all taken is still
        // compared by isCurrent.
        if (!m_folderStamps.contains(subfolder)) {
            m_folderStamps.insert(subfolder, folderStamp(subfolder));
        }
        if (seenIds.contains(id)) {
            continue;
        }
        seenIds.insert(id, true);
        DesktopEntry entry;
        entry.id = id;
        entry.filePath = file;
        m_entries.append(entry);
    }
}

std::optional<DesktopEntry> DesktopEntryIndex::application(const QString& id) const {
    // All entries are tried with exact case first, so a looser match earlier in the list cannot
    // win over an exact one.
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const DesktopEntry& entry : m_entries) {
            if (entry.isApplication() && entry.id.compare(id, sensitivity) == 0) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::applicationAt(const QString& filePath) const {
    // Paths are compared as absolute text; symbolic links are not resolved.
    const QString wanted = QFileInfo(filePath).absoluteFilePath();
    for (const DesktopEntry& entry : m_entries) {
        if (entry.isApplication() && QFileInfo(entry.filePath).absoluteFilePath() == wanted) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::applicationForWindowClass(const QString& instance,
                                                                         const QString& className) const {
    const QStringList names = {className, instance};
    for (const QString& name : names) {
        // An empty name would match every entry that declares no StartupWMClass.
        if (name.isEmpty()) {
            continue;
        }
        for (const DesktopEntry& entry : m_entries) {
            if (entry.isApplication() && entry.startupWMClass == name) {
                return entry;
            }
        }
    }
    // File names are tried only after StartupWMClass has failed for both names. Case is ignored
    // here, so the class "Firefox" finds "firefox.desktop".
    for (const QString& name : names) {
        if (name.isEmpty()) {
            continue;
        }
        for (const DesktopEntry& entry : m_entries) {
            if (entry.isApplication() && baseName(entry).compare(name, Qt::CaseInsensitive) == 0) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

} // namespace Platform
