/*
 * Keeps a run's input in a private, locked folder and clears such folders away afterwards. write()
 * creates the folder, locks it and checks that it still exists before it writes the file; the
 * returned object then owns the lock's descriptor. The sweep tries the same lock without waiting,
 * so a folder it can lock has no run behind it. Both sides check for removal after locking,
 * because the folder may vanish before the lock is theirs.
 */
#include "WorkflowInputFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include "Platform/Files/AtomicFile.h"

namespace {

// Shared by write() and the sweep: folders made under another prefix would not be found.
const QString folderPrefix = QStringLiteral("quillet-input-");
// A sweep may remove a folder between its creation and its lock; a new one is made then.
constexpr int creationAttempts = 3;

Error fileError(const QString& reason) {
    return Error(QStringLiteral("FileError"), 0, reason);
}

// Reads errno, so it must be called before anything else that may change it.
QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// O_NOFOLLOW refuses a symbolic link in the folder's place, and O_CLOEXEC keeps the descriptor
// from passing to every program that is started.
int openFolder(const QByteArray& folder) {
    return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// An open descriptor outlives the directory's name, so a lock can succeed on a folder that is
// already deleted; its link count is then 0. A failing fstat counts as removed.
bool isRemoved(int folder) {
    struct stat status = {};
    return ::fstat(folder, &status) != 0 || status.st_nlink == 0;
}

// Removes what the folder holds (files only: a run leaves nothing else), then the folder.
void removeFolder(int folder, const QString& path) {
    // Subfolders are not listed, and rmdir deletes only an empty folder, so one that holds a
    // subfolder stays.
    const QStringList entries =
        QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        ::unlinkat(folder, QFile::encodeName(entry).constData(), 0);
    }
    ::rmdir(QFile::encodeName(path).constData());
}

} // namespace

WorkflowInputFile::WorkflowInputFile(QString folder, QString path, int lock)
    : m_folder(std::move(folder))
    , m_path(std::move(path))
    , m_lock(lock) {}

// The source is left with -1, so its destructor closes nothing and its remove() does nothing.
WorkflowInputFile::WorkflowInputFile(WorkflowInputFile&& other) noexcept
    : m_folder(std::move(other.m_folder))
    , m_path(std::move(other.m_path))
    , m_lock(std::exchange(other.m_lock, -1)) {}

WorkflowInputFile& WorkflowInputFile::operator=(WorkflowInputFile&& other) noexcept {
    // Without this check, assigning an object to itself would close the lock it is meant to keep.
    if (this != &other) {
        if (m_lock >= 0) {
            ::close(m_lock);
        }
        m_folder = std::move(other.m_folder);
        m_path = std::move(other.m_path);
        m_lock = std::exchange(other.m_lock, -1);
    }
    return *this;
}

// An flock lock belongs to the open file description, which inherited descriptors share. Closing
// this one therefore does not end the lock while the tool still has its copy open.
WorkflowInputFile::~WorkflowInputFile() {
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

std::variant<WorkflowInputFile, Error> WorkflowInputFile::write(const QString& temporaryFolder,
                                                                const QString& text) {
    // Only a folder that was swept away leads to another attempt; every other failure returns at
    // once.
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        // mkdtemp creates the folder exclusively with mode 0700, so nobody can plant or read the file.
        QByteArray folder = QFile::encodeName(temporaryFolder + QLatin1Char('/') + folderPrefix) + "XXXXXX";
        // The template's last six characters are replaced in place, so from here on the array
        // holds the real name.
        if (::mkdtemp(folder.data()) == nullptr) {
            return fileError(QStringLiteral("Unable to create a private folder in %1: %2")
                                 .arg(temporaryFolder, systemReason()));
        }
        const int lock = openFolder(folder);
        // Waits if a sweep holds the lock at this moment; the check for removal below then notices
        // that the folder is gone.
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
            // Saved first, since the clean-up calls may change errno.
            const QString reason = systemReason();
            if (lock >= 0) {
                ::close(lock);
            }
            ::rmdir(folder.constData());
            return fileError(QStringLiteral("Unable to lock the private folder %1: %2")
                                 .arg(QFile::decodeName(folder), reason));
        }
        if (isRemoved(lock)) {
            ::close(lock);
            continue;
        }
        const QString folderPath = QFile::decodeName(folder);
        const QString path = folderPath + QLatin1Char('/') +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                             QStringLiteral(".txt");
        if (const auto failure = Platform::Files::writeAtomically(path, text.toUtf8(), 0600)) {
            ::rmdir(folder.constData());
            ::close(lock);
            return fileError(*failure);
        }
        return WorkflowInputFile(folderPath, path, lock);
    }
    return fileError(QStringLiteral("Unable to keep a private folder in %1").arg(temporaryFolder));
}

void WorkflowInputFile::remove() {
    if (m_lock < 0) {
        return;
    }
    // Deleted while still locked, so no sweep works on the same folder. The lock is then set to
    // -1, which makes a second call do nothing.
    removeFolder(m_lock, m_folder);
    ::close(std::exchange(m_lock, -1));
}

int WorkflowInputFile::removeFinished(const QString& temporaryFolder) {
    const QDir folder(temporaryFolder);
    // The prefix alone is not enough: plain files and symbolic links with a matching name are
    // passed over.
    const QStringList candidates =
        folder.entryList({folderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    int removed = 0;
    for (const QString& name : candidates) {
        const QString path = folder.filePath(name);
        const int lock = openFolder(QFile::encodeName(path));
        if (lock < 0) {
            // The folder may have gone since it was listed, or may not be open to this user; the
            // sweep goes on with the next.
            continue;
        }
        struct stat status = {};
        // Someone else's folder, or a run still going (its tool, or the application that started it,
        // holds the lock).
        if (::fstat(lock, &status) == 0 && status.st_uid == ::geteuid() &&
            ::flock(lock, LOCK_EX | LOCK_NB) == 0 && !isRemoved(lock)) {
            removeFolder(lock, path);
            ++removed;
        }
        ::close(lock);
    }
    return removed;
}
