#pragma once

#include <memory>

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/ErrorReporting/ErrorReporting.h"
#include "Platform/ErrorReporting/ErrorReportingEvent.h"
#include "Platform/ErrorReporting/RecordingErrorReportingClient.h"
#include "Platform/UnifiedLog/LogCapture.h"

// Virtual time, recorded error reports and log lines, in-memory settings, and a temporary folder of the
// test's own for input files.
class WorkflowRunnerTest : public ::testing::Test {
protected:
    WorkflowRunnerTest();
    ~WorkflowRunnerTest() override;

    QString temporaryFolder() const;
    // What is left in the temporary folder.
    QStringList temporaryFolderEntries() const;
    QList<Platform::ErrorReporting::Event> reports() const;
    QVariantMap reportedContext(const Platform::ErrorReporting::Event& report) const;
    QStringList runnerLog() const;
    // Waits for the background work of the runs started so far.
    void finishRuns();

    Concurrency::TestClockScope m_clock;
    Platform::UnifiedLog::LogCapture m_log;

private:
    std::shared_ptr<Platform::ErrorReporting::RecordingClient> m_reports;
    Platform::ErrorReporting::ClientOverride m_reportsOverride;
};
