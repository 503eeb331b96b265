/*
 * Takes a snapshot of a database file and its "-wal" log with two separate stat calls, so that two
 * snapshots can be compared later. A field that cannot be read keeps its default of zero.
 */
#include "DatabaseFileState.h"

#include <sys/stat.h>

#include <QFile>

namespace {

qint64 nanoseconds(const struct timespec& time) {
    // The cast comes first so the product is computed in 64 bits: 2 s and 5 ns give 2000000005.
    return static_cast<qint64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

DatabaseFileState DatabaseFileState::of(const QString& path) {
    DatabaseFileState state;
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0) {
        return state;
    }
    state.exists = true;
    state.device = static_cast<quint64>(file.st_dev);
    state.inode = static_cast<quint64>(file.st_ino);
    state.size = static_cast<qint64>(file.st_size);
    state.modifiedNanoseconds = nanoseconds(file.st_mtim);
    struct stat log {};
    // A log that cannot be examined leaves both log fields at 0, and the database file still
    // counts as existing.
    if (::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &log) == 0) {
        state.logSize = static_cast<qint64>(log.st_size);
        state.logModifiedNanoseconds = nanoseconds(log.st_mtim);
    }
    return state;
}

bool DatabaseFileState::isSameFile(const DatabaseFileState& other) const {
    // Two missing files are equal under ==, since both hold the defaults, but they are not the
    // same file here.
    return exists && other.exists && device == other.device && inode == other.inode;
}
