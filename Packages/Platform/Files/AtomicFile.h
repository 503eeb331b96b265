#pragma once

#include <optional>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace Platform::Files {

// Replaces the file at path with the bytes so that a reader sees either the old or the new contents, never
// a mix: the bytes go to a temporary file beside it (".<name>.XXXXXX", locked while it is written), reach the
// disk, and the temporary file is renamed over the target. The file ends with exactly the given mode; missing
// folders are created with mode 0700. Returns the reason on failure, leaving the previous file and no
// temporary file behind.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes, mode_t mode);

// Removes the temporary files that writes to path left behind when their process was killed: only names
// writeAtomically gives, only regular files of this user, and none a write still holds. Answers how many.
int removeAbandonedTemporaryFiles(const QString& path);

// Creates the folder and its missing parents with mode 0700; existing ones are left as they are (a shared
// folder such as the user's configuration folder may be open or a link). Returns the reason on failure.
std::optional<QString> makeFolders(const QString& path);

// Makes a folder of ours private as Platform::PrivateFolder::ensure does: created with mode 0700, tightened
// when looser, refused when it is a symbolic link or not ours. Returns the reason on failure.
std::optional<QString> makePrivateFolder(const QString& path);

// Creates the file empty with mode 0600 when missing, or gives an existing one that mode, so that a
// library that creates files with its own default mode (SQLite) finds it in place. Refuses a symbolic
// link, anything but a regular file, another user's file and a file with other names (a hard link would
// lead to someone else's data). Returns the reason on failure.
std::optional<QString> makePrivateFile(const QString& path);

// The same checks for an existing file that is only read: its mode is left as it is.
std::optional<QString> checkPrivateFile(const QString& path);

} // namespace Platform::Files
