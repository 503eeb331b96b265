/*
 * Wires the export reader, the launcher, two state checks, a clock and the standard streams into
 * one tool object, whose result becomes the exit status. The launcher and checks are lambdas, so
 * they run when called, not while the tool is built.
 */
#include <unistd.h>

#include "CLI/ApplicationLauncher.h"
#include "CLI/CommandLineTool.h"
#include "CLI/DataExportReader.h"
#include "CLI/LibraryLock.h"
#include "CLI/SteadyWaitClock.h"
#include "Platform/RuntimeFolder/InstanceSocket.h"
#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"

// quillet_cli takes no arguments: it prints Quillet's current workflow export as JSON.
int main() {
    // Declared before the tool, so it is destroyed after it.
    Cli::SteadyWaitClock clock;
    Cli::CommandLineTool tool(
        Cli::DataExportReader::forApplication(Cli::quilletBundleIdentifier),
        [] { return Cli::launchApplication(Cli::quilletBundleIdentifier); },
        [] { return Platform::InstanceSocket::isAnswered(Platform::PrivateRuntimeFolder::location()); },
        [] { return Cli::isLockedAgainstReaders(Cli::shortcutsLibraryPath()); }, clock, STDOUT_FILENO,
        STDERR_FILENO);
    return static_cast<int>(tool.run());
}
