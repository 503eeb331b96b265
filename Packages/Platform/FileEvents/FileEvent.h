#pragma once

#include <QFlags>
#include <QString>

namespace Platform {

// What happened to an entry of a watched folder, or to the folder itself.
enum class FileEventKind {
    Modified = 0x01, // contents written
    Written = 0x02,  // closed after writing
    Created = 0x04,
    Deleted = 0x08,
    MovedIn = 0x10,       // renamed into the folder, or within it (new name)
    MovedOut = 0x20,      // renamed out of the folder, or within it (old name)
    EventsLost = 0x40,    // the system dropped events: anything may have changed
    FolderRemoved = 0x80, // the folder was deleted, moved away or unmounted; no further events follow
};
Q_DECLARE_FLAGS(FileEventKinds, FileEventKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(FileEventKinds)

struct FileEvent {
    // The entry's name inside the folder; empty for events of the folder itself.
    QString name;
    FileEventKinds kinds;

    bool operator==(const FileEvent& other) const = default;
};

} // namespace Platform
