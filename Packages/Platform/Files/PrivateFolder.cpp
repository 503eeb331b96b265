/*
 * Creates folders that only the current user can enter, and judges existing ones. ensure() makes
 * what is missing, opens the folder and then checks and tightens it through the descriptor, while
 * inspect() only looks and changes nothing. Both apply refusal() for kind and owner, and both
 * explain a negative answer through reason.
 */
#include "PrivateFolder.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::PrivateFolder {

namespace {

constexpr mode_t privateMode = S_IRWXU;

std::string describe(const std::filesystem::path& folder, const char* problem) {
    return "the folder " + folder.string() + " " + problem;
}

// The error number comes in as an argument, so errno is read before the string building here can
// change it.
std::string describe(const std::filesystem::path& folder, const char* problem, int error) {
    return describe(folder, problem) + std::strerror(error);
}

bool makeFolder(const std::filesystem::path& folder, std::string* reason) {
    // An existing entry of any kind counts as success here, even a file or a link; ensure() finds
    // out what it is when it opens it.
    if (mkdir(folder.c_str(), privateMode) == 0 || errno == EEXIST) {
        return true;
    }
    *reason = describe(folder, "cannot be created: ", errno);
    return false;
}

// Why an entry of this kind and owner cannot hold our files, or nothing when it can.
const char* refusal(const struct stat& status) {
    if (S_ISLNK(status.st_mode)) {
        return "is a symbolic link";
    }
    if (!S_ISDIR(status.st_mode)) {
        return "is not a folder";
    }
    if (status.st_uid != geteuid()) {
        return "belongs to another user";
    }
    return nullptr;
}

// Works from the top down: for /a/b/c it tries /a and then /a/b, leaving c to the caller. Existing
// parents keep their mode and may be links.
bool makeMissingParents(const std::filesystem::path& folder, std::string* reason) {
    std::filesystem::path partial;
    for (const auto& component : folder.parent_path()) {
        partial /= component;
        std::error_code ignored; // an unreadable parent shows up as mkdir's own error
        // The root alone has no relative part and is skipped, as there is nothing to create.
        if (partial.has_relative_path() && !std::filesystem::exists(partial, ignored) &&
            !makeFolder(partial, reason)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Fills reason only when the answer is refused; a missing folder is a state of its own and not an
// error.
FolderState inspect(const std::filesystem::path& folder, std::string* reason) {
    struct stat status {};
    // lstat: a symbolic link could point anywhere, so it is refused rather than followed.
    if (lstat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return FolderState::missing;
        }
        *reason = describe(folder, "cannot be inspected: ", errno);
        return FolderState::refused;
    }
    if (const char* problem = refusal(status)) {
        *reason = describe(folder, problem);
        return FolderState::refused;
    }
    // Any single group or other bit is enough: 0750 is refused, 0700 passes. Unlike ensure(), this
    // does not correct the mode.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *reason = describe(folder, "is accessible to other users (it must have mode 0700)");
        return FolderState::refused;
    }
    return FolderState::usable;
}

bool ensure(const std::filesystem::path& folder, std::string* reason) {
    if (!makeMissingParents(folder, reason) || !makeFolder(folder, reason)) {
        return false;
    }
    // The checks and the change of mode act on what was opened, never on what a link leads to.
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        // With these flags a link or a plain file fails with one of these two codes, which do not
        // tell them apart reliably. inspect() is asked for the exact reason; if it finds nothing
        // to refuse, the entry was replaced in between.
        const bool linkOrFile = error == ELOOP || error == ENOTDIR;
        if (!linkOrFile) {
            *reason = describe(folder, "cannot be opened: ", error);
        } else if (inspect(folder, reason) != FolderState::refused) {
            *reason = describe(folder, "changed while it was being checked");
        }
        return false;
    }
    struct stat status {};
    bool usable = false;
    if (fstat(descriptor, &status) != 0) {
        *reason = describe(folder, "cannot be inspected: ", errno);
    } else if (const char* problem = refusal(status)) {
        *reason = describe(folder, problem);
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 &&
               fchmod(descriptor, status.st_mode & privateMode) != 0) {
        *reason = describe(folder, "cannot be made private: ", errno);
    } else {
        // Reached when no group or other bits were set, or when fchmod removed them. The mask only
        // takes bits away: 0755 becomes 0700, and 0550 becomes 0500.
        usable = true;
    }
    close(descriptor);
    return usable;
}

} // namespace Platform::PrivateFolder
