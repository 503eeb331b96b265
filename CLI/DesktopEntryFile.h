#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace Cli {

// The value of `key` in the [Desktop Entry] group of a desktop entry file, with the string escapes
// \s \n \t \r \\ resolved (other backslashes are left for the key's own rules). Localized variants
// (Key[de]) are other keys. Nothing and an error when the file cannot be read or lacks the key.
std::optional<std::string> readDesktopEntryValue(const std::filesystem::path& file, const std::string& key,
                                                 std::string* error);

// The same lookup over a desktop entry's text; nothing when the key is absent.
std::optional<std::string> desktopEntryValue(std::istream& text, const std::string& key);

} // namespace Cli
