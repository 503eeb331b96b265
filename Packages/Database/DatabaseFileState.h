#pragma once

#include <QString>

// What the file system tells of a database file and its write-ahead log: which file it is (device and
// inode) and whether it changed (sizes and modification times).
struct DatabaseFileState {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 logSize = 0;
    qint64 logModifiedNanoseconds = 0;

    // The state at `path` now; a file that cannot be examined counts as missing.
    static DatabaseFileState of(const QString& path);

    // Both exist and are the same file, whatever was written to it since.
    bool isSameFile(const DatabaseFileState& other) const;
    bool operator==(const DatabaseFileState& other) const = default;
};
