#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "CLI/WaitClock.h"
#include "Platform/Pasteboard/PasteboardFile.h"

namespace Cli {

// What an empty export pasteboard reads as: nothing has been exported yet.
inline constexpr std::string_view noExportMarker = "{}";
inline constexpr std::chrono::milliseconds exportPollInterval{200};
// The application may never export (it needs access to the Shortcuts folder), so the wait is bounded.
inline constexpr std::chrono::seconds exportWaitLimit{10};
// A library of 5,000 workflows exports about 2 MB; a pasteboard many times larger than any real export
// is not read, so that a stray file cannot make the tool read gigabytes.
inline constexpr std::size_t exportSizeLimit = 64 * 1024 * 1024;

struct ExportReading {
    enum class Outcome { text, timedOut, unreadable, tooLarge };

    Outcome outcome = Outcome::text;
    // With Outcome::text: the pasteboard's file as opened, its text not read yet; nothing when it holds
    // no string, which reads as noExportMarker.
    std::optional<Platform::PasteboardFile> file;
    // With Outcome::unreadable and Outcome::tooLarge: why the pasteboard was not read.
    std::string error;

    // Whether the pasteboard says that nothing is exported yet.
    bool holdsNoExport() const { return outcome == Outcome::text && (!file || file->holds(noExportMarker)); }
};

// The reading side of the application's export store: it reads the export pasteboard and never
// writes or clears it.
class DataExportReader {
public:
    // Opens the pasteboard's string: nothing when it holds none, or nothing and an error (with `tooLarge`
    // set when the string is over exportSizeLimit).
    using FileSource =
        std::function<std::optional<Platform::PasteboardFile>(std::string* error, bool* tooLarge)>;

    explicit DataExportReader(FileSource source);

    // The export pasteboard of the application `bundleIdentifier`, named with ".des.combo" appended.
    static DataExportReader forApplication(const std::string& bundleIdentifier);

    ExportReading read() const;

    // Reads now and every exportPollInterval while nothing is exported, for at most exportWaitLimit.
    // Once a read finds an export, the pasteboard is read once more and that second read is the result.
    ExportReading waitForExport(WaitClock& clock) const;

private:
    FileSource m_source;
};

} // namespace Cli
