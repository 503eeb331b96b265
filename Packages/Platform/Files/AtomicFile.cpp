#include "AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/Files/PrivateFolder.h"

namespace Platform::Files {

namespace {

QString describe(const QString& what, const QByteArray& path, int error) {
    return QStringLiteral("%1 %2: %3")
        .arg(what, QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(error)));
}

bool writeAll(int descriptor, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(remaining));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        remaining -= written;
    }
    return true;
}

// Makes the rename itself durable; a failure here is not worth failing the write for.
void syncFolder(const QByteArray& folder) {
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// writeAtomically's temporary files are this and six letters or digits (mkostemp's choice).
QByteArray temporaryPrefix(const QString& fileName) {
    return "." + QFile::encodeName(fileName) + ".";
}

bool isTemporaryName(const QByteArray& name, const QByteArray& prefix) {
    constexpr qsizetype randomLength = 6;
    if (name.size() != prefix.size() + randomLength || !name.startsWith(prefix)) {
        return false;
    }
    return std::all_of(name.cbegin() + prefix.size(), name.cend(), [](char character) {
        return std::isalnum(static_cast<unsigned char>(character)) != 0;
    });
}

std::vector<QByteArray> temporaryNames(int folderDescriptor, const QByteArray& prefix) {
    std::vector<QByteArray> names;
    // fdopendir takes over the descriptor it is given: it gets its own copy.
    const int listed = ::dup(folderDescriptor);
    DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (folder == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (isTemporaryName(name, prefix)) {
            names.push_back(name);
        }
    }
    ::closedir(folder);
    return names;
}

// Opens the file itself and nothing planted in its place, and checks that it is a plain file of ours.
std::optional<QString> openPrivateFile(const QString& path, int flags, bool makePrivate) {
    const QByteArray encoded = QFile::encodeName(path);
    const int descriptor = ::open(encoded.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return describe(QStringLiteral("Unable to open"), encoded, errno);
    }
    std::optional<QString> failure;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) {
        failure = describe(QStringLiteral("Unable to inspect"), encoded, errno);
    } else if (!S_ISREG(status.st_mode)) {
        failure = describe(QStringLiteral("Unable to use"), encoded, EINVAL);
    } else if (status.st_uid != ::geteuid()) {
        failure = QStringLiteral("Unable to use %1: it belongs to another user").arg(path);
    } else if (status.st_nlink > 1) {
        failure = QStringLiteral("Unable to use %1: it has other names").arg(path);
    } else if (makePrivate && ::fchmod(descriptor, 0600) != 0) {
        failure = describe(QStringLiteral("Unable to set the mode of"), encoded, errno);
    }
    ::close(descriptor);
    return failure;
}

// A temporary file beside the target, locked until its descriptor closes so that
// removeAbandonedTemporaryFiles leaves the write alone; mkostemp gives it mode 0600, so the contents are
// never readable by others in between. Another process's clean-up may take the new file in the moment
// before the lock: then the file is gone, and another is made.
int createLockedTemporaryFile(const QByteArray& prefix, QByteArray& path) {
    constexpr int attempts = 16;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        path = prefix + "XXXXXX";
        const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
        if (descriptor < 0) {
            return -1;
        }
        struct stat status = {};
        if (::flock(descriptor, LOCK_EX) == 0 && ::fstat(descriptor, &status) == 0 && status.st_nlink > 0) {
            return descriptor;
        }
        ::close(descriptor);
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

std::optional<QString> makeFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir()) {
        return std::nullopt;
    }
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute) {
        if (auto error = makeFolders(parent)) {
            return error;
        }
    }
    const QByteArray encoded = QFile::encodeName(absolute);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        return describe(QStringLiteral("Unable to create the folder"), encoded, errno);
    }
    if (!QFileInfo(absolute).isDir()) {
        return describe(QStringLiteral("Unable to create the folder"), encoded, ENOTDIR);
    }
    return std::nullopt;
}

std::optional<QString> makePrivateFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::string reason;
    if (!PrivateFolder::ensure(QFile::encodeName(absolute).toStdString(), &reason)) {
        return QString::fromLocal8Bit(reason);
    }
    return std::nullopt;
}

std::optional<QString> makePrivateFile(const QString& path) {
    return openPrivateFile(path, O_RDWR | O_CREAT, true);
}

std::optional<QString> checkPrivateFile(const QString& path) {
    return openPrivateFile(path, O_RDONLY, false);
}

int removeAbandonedTemporaryFiles(const QString& path) {
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray prefix = temporaryPrefix(target.fileName());
    const int folderDescriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0) {
        return 0;
    }
    int removed = 0;
    for (const QByteArray& name : temporaryNames(folderDescriptor, prefix)) {
        const int descriptor = ::openat(folderDescriptor, name.constData(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        struct stat status = {};
        // A write in progress holds its lock until the rename: only a killed writer's file is free.
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
            ::unlinkat(folderDescriptor, name.constData(), 0) == 0) {
            ++removed;
        }
        ::close(descriptor);
    }
    ::close(folderDescriptor);
    return removed;
}

std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes, mode_t mode) {
    const QFileInfo target(path);
    if (auto error = makeFolders(target.absolutePath())) {
        return error;
    }
    const QByteArray targetPath = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    QByteArray temporaryPath;
    const int descriptor =
        createLockedTemporaryFile(folder + "/" + temporaryPrefix(target.fileName()), temporaryPath);
    if (descriptor < 0) {
        return describe(QStringLiteral("Unable to create a temporary file in"), folder, errno);
    }

    std::optional<QString> failure;
    if (!writeAll(descriptor, bytes)) {
        failure = describe(QStringLiteral("Unable to write"), temporaryPath, errno);
    } else if (::fchmod(descriptor, mode) != 0) {
        failure = describe(QStringLiteral("Unable to set the mode of"), temporaryPath, errno);
    } else if (::fsync(descriptor) != 0) {
        failure = describe(QStringLiteral("Unable to flush"), temporaryPath, errno);
    } else if (::rename(temporaryPath.constData(), targetPath.constData()) != 0) {
        failure = describe(QStringLiteral("Unable to replace"), targetPath, errno);
    }
    if (failure) {
        ::unlink(temporaryPath.constData());
    }
    // Closed only now: the lock must last until the temporary name is gone. The contents reached the disk
    // before the rename, so a failed close loses nothing.
    ::close(descriptor);
    if (failure) {
        return failure;
    }
    syncFolder(folder);
    return std::nullopt;
}

} // namespace Platform::Files
