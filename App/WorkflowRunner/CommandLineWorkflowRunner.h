#pragma once

#include <optional>

#include <QString>

#include "DataTransformation/WorkflowRecord.h"
#include "Plinth/CustomProtocols/Error.h"

// Runs workflows through the Shortcuts command-line tool, with an argument list (never a shell).
//
// A run belongs to the tool, not to the application: the application never waits for it, never stops it,
// and may quit while it goes on. The tool's error output goes to an anonymous file rather than a pipe, so
// that it can write on after the application is gone.
class CommandLineWorkflowRunner {
public:
    static const QString defaultToolPath;

    // Input files go into private folders under temporaryFolder (default: the user's temporary folder).
    explicit CommandLineWorkflowRunner(QString toolPath = defaultToolPath, QString temporaryFolder = {});

    // Starts "<tool> run <id> [--input-path <file>]" and returns at once. Gives the reason when the run
    // cannot start: its input file cannot be written, or the tool cannot be started (missing, not
    // executable); either is logged with the workflow's name. Everything later is logged and reported,
    // never returned: a tool that exits with a non-zero status or with readable text on its error output.
    // The input file is gone once the tool has ended, or, when the application ended first, after the next
    // start's sweep. Main thread.
    std::optional<Error> executeAsyncViaCLI(const WorkflowRecord& workflow,
                                            const std::optional<QString>& input) const;

    // Removes, in the background, the input files of runs that ended after the application that started
    // them. Main thread, at start-up.
    void removeInputsOfFinishedRuns() const;

    // From now on the runs still going report nothing: the application is ending, and what a report uses
    // goes away with it. Main thread, at termination.
    static void stopReportingRuns();

private:
    QString m_toolPath;
    QString m_temporaryFolder;
};
