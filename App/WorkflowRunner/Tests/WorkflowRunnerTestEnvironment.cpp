/*
 * Sets up and takes down what the runner tests share: a recording client for error reports,
 * in-memory settings and a temporary folder under the test's home. The other methods read back
 * what a run left in them.
 */
#include "WorkflowRunnerTestEnvironment.h"

#include <QDir>

#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/TemporaryHome.h"

WorkflowRunnerTest::WorkflowRunnerTest()
    : m_reports(std::make_shared<Platform::ErrorReporting::RecordingClient>())
    , m_reportsOverride(m_reports) {
    m_reports->start({});
    // Replaces the process-wide settings, so the destructor has to put them back or later tests
    // would see this test's values.
    Platform::UserDefaults::setStandardForTesting(Platform::UserDefaults::inMemory());
    // Private input folders are created inside this one, which has to exist first.
    QDir().mkpath(temporaryFolder());
}

WorkflowRunnerTest::~WorkflowRunnerTest() {
    Platform::UserDefaults::resetStandardForTesting();
}

QString WorkflowRunnerTest::temporaryFolder() const {
    return TestSupport::currentHome().path() + QStringLiteral("/tmp");
}

QStringList WorkflowRunnerTest::temporaryFolderEntries() const {
    return QDir(temporaryFolder())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QList<Platform::ErrorReporting::Event> WorkflowRunnerTest::reports() const {
    return m_reports->events();
}

QVariantMap WorkflowRunnerTest::reportedContext(const Platform::ErrorReporting::Event& report) const {
    return report.contexts.value(QStringLiteral("Custom Metadata"));
}

QStringList WorkflowRunnerTest::runnerLog() const {
    return m_log.messages("ShortcutsWorkflow");
}

void WorkflowRunnerTest::finishRuns() {
    m_clock->runUntilIdle();
}
