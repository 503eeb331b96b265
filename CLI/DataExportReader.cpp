/*
 * Turns one opening of the export pasteboard into a classified reading, and repeats that until an
 * export shows up. The injected source does the opening, so read() only sorts its results, and
 * waitForExport() builds on read() and takes its time from the given clock.
 */
#include "DataExportReader.h"

#include <utility>

#include "Platform/Pasteboard/NamedPasteboard.h"

namespace Cli {

DataExportReader::DataExportReader(FileSource source)
    : m_source(std::move(source)) {}

DataExportReader DataExportReader::forApplication(const std::string& bundleIdentifier) {
    Platform::NamedPasteboard pasteboard(bundleIdentifier + ".des.combo");
    return DataExportReader([pasteboard = std::move(pasteboard)](std::string* error, bool* tooLarge) {
        return pasteboard.open(exportSizeLimit, error, tooLarge);
    });
}

ExportReading DataExportReader::read() const {
    std::string error;
    bool tooLarge = false;
    std::optional<Platform::PasteboardFile> file = m_source(&error, &tooLarge);
    // Checked before the error text: an oversized string may bring an error too and would
    // otherwise count as unreadable.
    if (tooLarge) {
        return {ExportReading::Outcome::tooLarge, {}, std::move(error)};
    }
    if (!error.empty()) {
        return {ExportReading::Outcome::unreadable, {}, std::move(error)};
    }
    return {ExportReading::Outcome::text, std::move(file), {}};
}

ExportReading DataExportReader::waitForExport(WaitClock& clock) const {
    const auto start = clock.now();
    ExportReading reading = read();
    while (reading.holdsNoExport()) {
        // Tested between a read and the next sleep, so a last read still happens once the limit is
        // reached.
        if (clock.now() - start >= exportWaitLimit) {
            return {ExportReading::Outcome::timedOut, {}, {}};
        }
        clock.sleepFor(exportPollInterval);
        reading = read();
    }
    if (reading.outcome != ExportReading::Outcome::text) {
        return reading;
    }
    return read();
}

} // namespace Cli
