/*
 * Looks up one key in the main group of a desktop entry and returns its value with the string
 * escapes resolved. The file variant checks size and readability, then hands its stream to the
 * text variant, which scans line by line and stops at the first match. Trimming comes before
 * unescaping, so a blank written as \s at either end of a value survives.
 */
#include "DesktopEntryFile.h"

#include <fstream>
#include <string_view>

namespace Cli {

namespace {

// Desktop entries are a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t maximumFileSize = 1024 * 1024;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Consumes both characters of a pair at once, so \\s yields a backslash and an s, not a backslash
// and a space. A backslash at the very end is kept, and so are both characters of an unknown pair.
std::string unescaped(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            result += value.substr(i, 2);
            break;
        }
        ++i;
    }
    return result;
}

} // namespace

std::optional<std::string> desktopEntryValue(std::istream& text, const std::string& key) {
    bool inMainGroup = false;
    std::string line;
    while (std::getline(text, line)) {
        std::string_view content = line;
        // getline() removes only the line feed; with CRLF endings the group header would not
        // compare equal.
        if (!content.empty() && content.back() == '\r') {
            content.remove_suffix(1);
        }
        if (content.empty() || content.front() == '#') {
            continue;
        }
        if (content.front() == '[') {
            // Each header sets the flag anew, so a key in a later group is not taken for one of
            // the main group.
            inMainGroup = content == "[Desktop Entry]";
            continue;
        }
        const auto equals = content.find('=');
        // Only the first = splits the line: Exec=env A=1 app has the value "env A=1 app".
        if (inMainGroup && equals != std::string_view::npos && trimmed(content.substr(0, equals)) == key) {
            return unescaped(trimmed(content.substr(equals + 1)));
        }
    }
    return std::nullopt;
}

std::optional<std::string> readDesktopEntryValue(const std::filesystem::path& file, const std::string& key,
                                                 std::string* error) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    if (sizeError || size > maximumFileSize) {
        *error = file.string() + (sizeError ? ": " + sizeError.message() : std::string(" is too large"));
        return std::nullopt;
    }
    std::ifstream stream(file);
    if (!stream) {
        *error = file.string() + " cannot be read";
        return std::nullopt;
    }

    if (auto value = desktopEntryValue(stream, key)) {
        return value;
    }
    *error = file.string() + " has no " + key + " key in its [Desktop Entry] group";
    return std::nullopt;
}

} // namespace Cli
