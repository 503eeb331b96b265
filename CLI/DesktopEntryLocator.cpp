/*
 * Works out from the XDG variables where desktop entries live, and finds one by its id. The
 * overload without parameters only reads the environment; the other builds the list with the
 * user's folder first. Since locateDesktopEntry() stops at the first hit, that order lets a user's
 * entry override a system one.
 */
#include "DesktopEntryLocator.h"

#include <cstdlib>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

namespace Cli {

namespace {

// The base-directory rules ignore relative paths.
bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

// A null, empty or relative `home` gives way to the password database, and that to / when it has
// no entry for the user.
std::filesystem::path homeFolder(const char* home) {
    if (home != nullptr && isAbsolute(home)) {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

} // namespace

std::vector<std::filesystem::path> applicationFolders() {
    return applicationFolders(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_DATA_DIRS"),
                              std::getenv("HOME"));
}

std::vector<std::filesystem::path> applicationFolders(const char* dataHome, const char* dataDirs,
                                                      const char* home) {
    std::vector<std::filesystem::path> folders;
    const std::filesystem::path userData = dataHome != nullptr && isAbsolute(dataHome)
                                               ? std::filesystem::path(dataHome)
                                               : homeFolder(home) / ".local/share";
    folders.push_back(userData / "applications");

    const std::string_view systemData = dataDirs != nullptr && dataDirs[0] != '\0'
                                            ? std::string_view(dataDirs)
                                            : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= systemData.size()) {
        // The min() turns "no further colon" into the end of the text; npos itself would make end
        // + 1 wrap to 0 and the loop start over. For "/a:/b" start is 0, then 3, then 6, which is
        // past the size 5 and ends the loop.
        const std::size_t end = std::min(systemData.find(':', start), systemData.size());
        const std::string_view entry = systemData.substr(start, end - start);
        if (isAbsolute(entry)) {
            folders.push_back(std::filesystem::path(entry) / "applications");
        }
        start = end + 1;
    }
    return folders;
}

std::optional<std::filesystem::path> locateDesktopEntry(const std::string& desktopFileId,
                                                        const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path candidate = folder / (desktopFileId + ".desktop");
        std::error_code error;
        // With the error_code overload a missing or unreadable folder is no match instead of an
        // exception, and the search goes on.
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace Cli
