/*
 * Keeps a line of text for each errored run, then lets the library's console report print the
 * whole batch.
 */
#include "FailingRunReporter.h"

#include <unistd.h>

FailingRunReporter::FailingRunReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

void FailingRunReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        if (run.error_occurred) {
            // Never cleared here, so failures add up over successive calls.
            m_failures.push_back(run.benchmark_name() + ": " + run.error_message);
        }
    }
    ConsoleReporter::ReportRuns(reports);
}
