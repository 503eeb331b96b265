/*
 * Works out the private folder's path from the environment, trying the runtime folder, then the
 * cache folder, then the home folder; it creates nothing.
 */
#include "PrivateRuntimeFolder.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace Platform::PrivateRuntimeFolder {

namespace {

constexpr const char* folderName = "co.ferrowin.Quillet";

// The base-directory rules ignore unset, empty and relative values.
const char* absolutePathVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

std::filesystem::path homeFolder() {
    if (const char* home = absolutePathVariable("HOME")) {
        return home;
    }
    // Without a usable HOME the user database decides, and "/" is the last resort. The entry
    // belongs to the C library, so its text is copied into the returned path.
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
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

} // namespace Platform::PrivateRuntimeFolder
