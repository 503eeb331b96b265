#include "AtomicFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

std::optional<QString> makePrivateFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir()) {
        return std::nullopt;
    }
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute) {
        if (auto error = makePrivateFolder(parent)) {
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

std::optional<QString> makePrivateFile(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    const int descriptor =
        ::open(encoded.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return describe(QStringLiteral("Unable to open"), encoded, errno);
    }
    std::optional<QString> failure;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) {
        failure = describe(QStringLiteral("Unable to inspect"), encoded, errno);
    } else if (!S_ISREG(status.st_mode)) {
        failure = describe(QStringLiteral("Unable to use"), encoded, EINVAL);
    } else if (::fchmod(descriptor, 0600) != 0) {
        failure = describe(QStringLiteral("Unable to set the mode of"), encoded, errno);
    }
    ::close(descriptor);
    return failure;
}

std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes, mode_t mode) {
    const QFileInfo target(path);
    if (auto error = makePrivateFolder(target.absolutePath())) {
        return error;
    }
    const QByteArray targetPath = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    // mkostemp creates the file with mode 0600, so the contents are never readable by others in between.
    QByteArray temporaryPath = folder + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
    const int descriptor = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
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
    }
    if (::close(descriptor) != 0 && !failure) {
        failure = describe(QStringLiteral("Unable to close"), temporaryPath, errno);
    }
    if (!failure && ::rename(temporaryPath.constData(), targetPath.constData()) != 0) {
        failure = describe(QStringLiteral("Unable to replace"), targetPath, errno);
    }
    if (failure) {
        ::unlink(temporaryPath.constData());
        return failure;
    }
    syncFolder(folder);
    return std::nullopt;
}

} // namespace Platform::Files
