#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "CLI/WaitClock.h"

namespace Cli {

// What an empty export pasteboard reads as: nothing has been exported yet.
inline constexpr std::string_view noExportMarker = "{}";
inline constexpr std::chrono::milliseconds exportPollInterval{200};
// The application may never export (it needs access to the Shortcuts folder), so the wait is bounded.
inline constexpr std::chrono::seconds exportWaitLimit{10};

struct ExportReading {
    enum class Outcome { text, timedOut, unreadable };

    Outcome outcome = Outcome::text;
    // With Outcome::text: the pasteboard's text, noExportMarker when it holds none.
    std::string text;
    // With Outcome::unreadable: why the pasteboard could not be read.
    std::string error;
};

// The reading side of the application's export store: it reads the export pasteboard and never
// writes or clears it.
class DataExportReader {
public:
    // Reads the pasteboard's string: nothing when it holds none, or nothing and an error.
    using StringSource = std::function<std::optional<std::string>(std::string* error)>;

    explicit DataExportReader(StringSource source);

    // The export pasteboard of the application `bundleIdentifier`, named with ".des.combo" appended.
    static DataExportReader forApplication(const std::string& bundleIdentifier);

    ExportReading read() const;

    // Reads now and every exportPollInterval while nothing is exported, for at most exportWaitLimit.
    // Once a read finds an export, the pasteboard is read once more and that second read is the result.
    ExportReading waitForExport(WaitClock& clock) const;

private:
    StringSource m_source;
};

} // namespace Cli
