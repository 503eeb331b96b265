#include "FailingRunReporter.h"

void FailingRunReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        if (run.error_occurred) {
            m_failures.push_back(run.benchmark_name() + ": " + run.error_message);
        }
    }
    ConsoleReporter::ReportRuns(reports);
}
