#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace Platform::Files {

enum class Links { Follow, Refuse };

struct RegularFileContents {
    std::optional<QByteArray> bytes;
    // Why there are no bytes; missing is set when nothing exists at the path.
    QString error;
    bool missing = false;
};

// Reads a regular file of at most maxSize bytes. Anything else at the path (a FIFO, a device, a folder, a
// socket, and with Links::Refuse a symbolic link) is refused without blocking on it, and no more than
// maxSize + 1 bytes are ever read, so a file that grows while read is refused too.
RegularFileContents readRegularFile(const QString& path, qsizetype maxSize, Links links);

} // namespace Platform::Files
