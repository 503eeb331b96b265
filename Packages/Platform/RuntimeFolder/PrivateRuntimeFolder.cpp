#include "PrivateRuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::PrivateRuntimeFolder {

namespace {

constexpr const char* folderName = "co.ferrowin.Quillet";
constexpr mode_t privateMode = S_IRWXU;

// The base-directory rules ignore unset, empty and relative values.
const char* absolutePathVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

std::filesystem::path homeFolder() {
    if (const char* home = absolutePathVariable("HOME")) {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

std::string describe(const std::filesystem::path& folder, const char* problem) {
    return "the folder " + folder.string() + " " + problem;
}

bool makeFolder(const std::filesystem::path& folder, std::string* reason) {
    if (mkdir(folder.c_str(), privateMode) == 0 || errno == EEXIST) {
        return true;
    }
    *reason = describe(folder, "cannot be created: ") + std::strerror(errno);
    return false;
}

} // namespace

std::filesystem::path location() {
    if (const char* runtime = absolutePathVariable("XDG_RUNTIME_DIR")) {
        return std::filesystem::path(runtime) / folderName;
    }
    const char* cache = absolutePathVariable("XDG_CACHE_HOME");
    const std::filesystem::path cacheFolder = cache != nullptr ? cache : homeFolder() / ".cache";
    return cacheFolder / folderName;
}

FolderState inspect(const std::filesystem::path& folder, std::string* reason) {
    struct stat status {};
    // lstat: a symbolic link could point anywhere, so it is refused rather than followed.
    if (lstat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return FolderState::missing;
        }
        *reason = describe(folder, "cannot be inspected: ") + std::strerror(errno);
        return FolderState::refused;
    }
    if (!S_ISDIR(status.st_mode)) {
        *reason = describe(folder, "is not a folder");
        return FolderState::refused;
    }
    if (status.st_uid != geteuid()) {
        *reason = describe(folder, "belongs to another user");
        return FolderState::refused;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *reason = describe(folder, "is accessible to other users (it must have mode 0700)");
        return FolderState::refused;
    }
    return FolderState::usable;
}

bool ensure(const std::filesystem::path& folder, std::string* reason) {
    std::filesystem::path partial;
    for (const auto& component : folder.parent_path()) {
        partial /= component;
        std::error_code ignored; // an unreadable parent shows up as mkdir's own error
        if (partial.has_relative_path() && !std::filesystem::exists(partial, ignored) &&
            !makeFolder(partial, reason)) {
            return false;
        }
    }
    if (!makeFolder(folder, reason)) {
        return false;
    }
    switch (inspect(folder, reason)) {
    case FolderState::usable:
        return true;
    case FolderState::missing:
        *reason = describe(folder, "was removed while it was being created");
        return false;
    case FolderState::refused:
        return false;
    }
    return false;
}

} // namespace Platform::PrivateRuntimeFolder
