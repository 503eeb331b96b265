#pragma once

#include <string>

namespace Cli {

// The Shortcuts library Quillet reads: Library/Shortcuts/Shortcuts.sqlite in $HOME.
std::string shortcutsLibraryPath();

// Whether another connection holds the SQLite database at the path locked against readers now: a write
// lock on its pending byte or on its shared range, as a writer committing through a rollback journal or
// a connection in exclusive locking mode holds it. False when the file cannot be opened.
bool isLockedAgainstReaders(const std::string& databasePath);

} // namespace Cli
