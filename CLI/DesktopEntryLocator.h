#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Cli {

// The folders that hold desktop entries, most important first: $XDG_DATA_HOME/applications
// (default ~/.local/share), then applications/ in each of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share).
std::vector<std::filesystem::path> applicationFolders();
// The same from given variable values; a null value stands for an unset variable.
std::vector<std::filesystem::path> applicationFolders(const char* dataHome, const char* dataDirs,
                                                      const char* home);

// The desktop entry "<desktopFileId>.desktop" in the first of `folders` that has one.
std::optional<std::filesystem::path> locateDesktopEntry(const std::string& desktopFileId,
                                                        const std::vector<std::filesystem::path>& folders);

} // namespace Cli
