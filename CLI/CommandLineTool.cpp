#include "CommandLineTool.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "Platform/Pasteboard/DescriptorWriting.h"

namespace Cli {

using Platform::writeAll;

CommandLineTool::CommandLineTool(DataExportReader reader, ApplicationStarter startApplication,
                                 RunningCheck applicationRuns, LockCheck libraryLocked, WaitClock& clock,
                                 int outputFile, int errorFile)
    : m_reader(std::move(reader))
    , m_startApplication(std::move(startApplication))
    , m_applicationRuns(std::move(applicationRuns))
    , m_libraryLocked(std::move(libraryLocked))
    , m_clock(clock)
    , m_outputFile(outputFile)
    , m_errorFile(errorFile) {}

ExitCode CommandLineTool::run() {
    // Checked first: with nowhere to print, starting the application and waiting would be for nothing.
    if (!outputIsWritable()) {
        return fail(ExitCode::outputFailed,
                    "cannot write the export: standard output is closed or read-only");
    }

    ExportReading reading = m_reader.read();
    bool alreadyRunning = false;
    // An empty string is an export too; only "{}" or no string at all means nothing is exported.
    if (reading.holdsNoExport()) {
        const LaunchOutcome launch = m_startApplication();
        // Started from elsewhere (a build folder, say), Quillet may run without a desktop entry to find.
        alreadyRunning = launch.status != LaunchOutcome::Status::started && m_applicationRuns();
        if (!alreadyRunning) {
            switch (launch.status) {
            case LaunchOutcome::Status::notFound:
                return fail(ExitCode::applicationNotFound,
                            "cannot find the Quillet application: " + launch.reason);
            case LaunchOutcome::Status::notStarted:
                return fail(ExitCode::applicationNotStarted,
                            "cannot start the Quillet application: " + launch.reason);
            case LaunchOutcome::Status::started:
                break;
            }
        }
        reading = m_reader.waitForExport(m_clock);
    }

    switch (reading.outcome) {
    case ExportReading::Outcome::unreadable:
        return fail(ExitCode::pasteboardUnreadable, "cannot read the export pasteboard: " + reading.error);
    case ExportReading::Outcome::tooLarge:
        return fail(ExitCode::exportTooLarge, "refusing to read the export: " + reading.error);
    case ExportReading::Outcome::timedOut:
        return fail(ExitCode::noExportInTime,
                    std::string(alreadyRunning ? "Quillet is running but wrote" : "Quillet wrote") +
                        " no export within " + std::to_string(exportWaitLimit.count()) + " seconds; " +
                        (m_libraryLocked()
                             ? "another program holds the Shortcuts library locked, so it cannot be read "
                               "until that program lets go of it"
                             : "it exports only once it has access to the Shortcuts folder"));
    case ExportReading::Outcome::text:
        break;
    }

    return print(reading);
}

ExitCode CommandLineTool::print(const ExportReading& reading) const {
    const auto writeFailed = [this] {
        return fail(ExitCode::outputFailed, std::string("cannot write the export: ") + std::strerror(errno));
    };
    if (!reading.file) {
        // The export was cleared after the wait saw it; the marker is what the pasteboard says now.
        return writeAll(m_outputFile, std::string(noExportMarker) + "\n") ? ExitCode::exported
                                                                          : writeFailed();
    }
    // Streamed, never held: a large export costs no more memory than a small one.
    switch (reading.file->copyTo(m_outputFile)) {
    case Platform::PasteboardFile::CopyResult::copied:
        break;
    case Platform::PasteboardFile::CopyResult::writeFailed:
        return writeFailed();
    case Platform::PasteboardFile::CopyResult::readFailed:
        return fail(ExitCode::pasteboardUnreadable,
                    std::string("cannot read the export pasteboard: ") + std::strerror(errno));
    case Platform::PasteboardFile::CopyResult::changedWhileRead:
        return fail(ExitCode::pasteboardUnreadable,
                    "cannot read the export pasteboard: its file was cut short while it was read");
    }
    return writeAll(m_outputFile, "\n") ? ExitCode::exported : writeFailed();
}

bool CommandLineTool::outputIsWritable() const {
    const int flags = fcntl(m_outputFile, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

ExitCode CommandLineTool::fail(ExitCode code, const std::string& reason) const {
    // Nothing more can be done when even the error output is gone.
    writeAll(m_errorFile, "quillet_cli: " + reason + "\n");
    return code;
}

} // namespace Cli
