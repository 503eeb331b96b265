/*
 * Reads a whole file into memory under a size cap, judging by the opened descriptor and not by the
 * path. The path is opened once, and both the type check and the reads use that descriptor, so a
 * swap of the path in between changes nothing.
 */
#include "RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace Platform::Files {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor on every return path; the check skips the -1 of a failed open.
struct Descriptor {
    int value;
    ~Descriptor() {
        if (value >= 0) {
            ::close(value);
        }
    }
};

} // namespace

RegularFileContents readRegularFile(const QString& path, qsizetype maxSize, Links links) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const Descriptor file{::open(QFile::encodeName(path).constData(), flags)};
    if (file.value < 0) {
        const int error = errno;
        // ELOOP means a refused link only when O_NOFOLLOW was passed; with Links::Follow it
        // reports a chain of links that cannot be resolved.
        if (error == ELOOP && links == Links::Refuse) {
            return {std::nullopt, QStringLiteral("it is a symbolic link"), false};
        }
        return {std::nullopt, systemError(error), error == ENOENT};
    }
    struct stat info = {};
    if (::fstat(file.value, &info) != 0) {
        return {std::nullopt, systemError(errno), false};
    }
    if (!S_ISREG(info.st_mode)) {
        return {std::nullopt, QStringLiteral("it is not a regular file"), false};
    }
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(maxSize);
    if (info.st_size > maxSize) {
        return {std::nullopt, tooLarge, false};
    }
    // The spare byte lets end of file show without growing the buffer: with a limit of 5, a 5-byte
    // file gets 6 bytes of room, and the second read returns 0. If a sixth byte arrives meanwhile,
    // the buffer fills and the limit check refuses the file.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxSize) {
                return {std::nullopt, tooLarge, false};
            }
            // Reached when the file outgrew the size fstat gave; a reported size of 0 starts with
            // 1 byte and grows to 4098, limit permitting.
            bytes.resize(std::min(maxSize + 1, filled * 2 + 4096));
        }
        const ssize_t count =
            ::read(file.value, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return {std::nullopt, systemError(errno), false};
        }
        if (count == 0) {
            break;
        }
        filled += count;
    }
    bytes.truncate(filled);
    return {std::move(bytes), QString(), false};
}

} // namespace Platform::Files
