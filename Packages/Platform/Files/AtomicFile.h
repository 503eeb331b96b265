#pragma once

#include <optional>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace Platform::Files {

// Replaces the file at path with the bytes so that a reader sees either the old or the new contents, never
// a mix: the bytes go to a temporary file beside it, reach the disk, and the temporary file is renamed over
// the target. The file ends with exactly the given mode; missing folders are created with mode 0700.
// Returns the reason on failure, leaving the previous file and no temporary file behind.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes, mode_t mode);

// Creates the folder and its missing parents with mode 0700. Returns the reason on failure.
std::optional<QString> makePrivateFolder(const QString& path);

// Creates the file empty with mode 0600 when missing, or gives an existing one that mode, so that a
// library that creates files with its own default mode (SQLite) finds it in place. Refuses a symbolic
// link or anything but a regular file at the path. Returns the reason on failure.
std::optional<QString> makePrivateFile(const QString& path);

} // namespace Platform::Files
