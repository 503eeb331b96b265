#include "LibraryLock.h"

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace Cli {

namespace {

// SQLite's lock bytes, fixed by its file format: a reader needs read locks on the pending byte and on
// the shared range; the reserved byte between them does not stop it.
constexpr off_t pendingByte = 0x40000000;
constexpr off_t sharedFirst = pendingByte + 2;
constexpr off_t sharedSize = 510;

// Open file description locks: they see the locks of this process too, which tests hold.
bool isWriteLocked(int descriptor, off_t start, off_t length) {
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_WRLCK;
}

} // namespace

std::string shortcutsLibraryPath() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/Library/Shortcuts/Shortcuts.sqlite";
}

bool isLockedAgainstReaders(const std::string& databasePath) {
    const int descriptor = ::open(databasePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        return false;
    }
    const bool locked =
        isWriteLocked(descriptor, pendingByte, 1) || isWriteLocked(descriptor, sharedFirst, sharedSize);
    ::close(descriptor);
    return locked;
}

} // namespace Cli
