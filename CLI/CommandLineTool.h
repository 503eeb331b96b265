#pragma once

#include <functional>
#include <string>

#include "CLI/ApplicationLauncher.h"
#include "CLI/DataExportReader.h"
#include "CLI/ExitCode.h"
#include "CLI/WaitClock.h"

namespace Cli {

// The application whose export the tool prints: its desktop-file id and the stem of the pasteboard name.
inline constexpr const char* quilletBundleIdentifier = "co.ferrowin.Quillet";

// Prints the application's current workflow export. When nothing is exported yet it starts the
// application and waits a bounded time for an export; an application that runs already but cannot be
// started again (found) is waited for the same way. On success the export and one newline are the
// only output; on failure a one-line reason goes to the error output and nothing to the output.
class CommandLineTool {
public:
    using ApplicationStarter = std::function<LaunchOutcome()>;
    // Whether an instance of the application runs now.
    using RunningCheck = std::function<bool()>;
    // Whether another program holds the Shortcuts library locked now, so that no export can be read from it.
    using LockCheck = std::function<bool()>;

    CommandLineTool(DataExportReader reader, ApplicationStarter startApplication,
                    RunningCheck applicationRuns, LockCheck libraryLocked, WaitClock& clock, int outputFile,
                    int errorFile);

    ExitCode run();

private:
    ExitCode fail(ExitCode code, const std::string& reason) const;
    bool outputIsWritable() const;
    ExitCode print(const ExportReading& reading) const;

    DataExportReader m_reader;
    ApplicationStarter m_startApplication;
    RunningCheck m_applicationRuns;
    LockCheck m_libraryLocked;
    WaitClock& m_clock;
    int m_outputFile;
    int m_errorFile;
};

} // namespace Cli
