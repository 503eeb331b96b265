#pragma once

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The console report, remembering every run that ended with an error (SkipWithError), so that the
// program can end with a failure status instead of printing the error among the times.
class FailingRunReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, as the library's own console report is by default.
    FailingRunReporter();

    void ReportRuns(const std::vector<Run>& reports) override;

    const std::vector<std::string>& failures() const { return m_failures; }

private:
    std::vector<std::string> m_failures;
};
