#pragma once

namespace Cli {

// quillet_cli's exit statuses; README.md lists them for scripts.
enum class ExitCode : int {
    exported = 0,
    outputFailed = 1,
    pasteboardUnreadable = 2,
    applicationNotFound = 3,
    applicationNotStarted = 4,
    noExportInTime = 5,
    exportTooLarge = 6,
};

} // namespace Cli
