#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Pasteboard/PasteboardFile.h"

namespace Platform {

// A named pasteboard holding one plain-text string, kept as one file per name in our private runtime
// folder so that other processes of the same user (quillet_cli) can read it. Plain C++ without Qt.
// Every operation works on the file system alone, so one object may be used from several threads.
class NamedPasteboard {
public:
    // The pasteboard `name` in PrivateRuntimeFolder::location().
    explicit NamedPasteboard(std::string name);
    NamedPasteboard(std::filesystem::path folder, std::string name);

    const std::string& name() const { return m_name; }
    std::filesystem::path filePath() const;

    // The string, or nothing when none was set or it was cleared. An empty string is a string.
    // When the pasteboard cannot be read the result is nothing and `error` (if given) says why;
    // otherwise `error` is emptied.
    std::optional<std::string> string(std::string* error = nullptr) const;
    // The same, except that a string longer than `maximumSize` bytes is refused without being read whole:
    // the result is nothing, `error` says why and `tooLarge` is set.
    std::optional<std::string> string(std::size_t maximumSize, std::string* error, bool* tooLarge) const;
    // The string's file, opened for reading without holding its text, under the same checks and limit as
    // string(): nothing when there is no string or it is refused, with `error` and `tooLarge` as there.
    std::optional<PasteboardFile> open(std::size_t maximumSize, std::string* error, bool* tooLarge) const;

    // Replaces the string atomically: readers see the old or the new text, never a mixture.
    bool setString(std::string_view text, std::string* error = nullptr) const;

    // Removes the string; clearing an empty pasteboard succeeds.
    bool clearContents(std::string* error = nullptr) const;

private:
    bool hasValidName(std::string* error) const;

    std::filesystem::path m_folder;
    std::string m_name;
};

} // namespace Platform
