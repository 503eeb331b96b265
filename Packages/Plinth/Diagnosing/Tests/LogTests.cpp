/*
 * Checks how log lines travel from the QLOG macros and the platform's own write function to two
 * places: the unified log, seen through LogCapture, and the diagnostics log, read back with
 * contents(). The second receives lines only after a DiagnosticsManager has been made with a log
 * that sets up, which isLoggerReady reports. That state is process-wide, so the fixture resets it
 * around each test.
 */
#include <thread>

#include <QFile>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Plinth/Diagnosing/DiagnosticsManager.h"
#include "Plinth/Diagnosing/Log.h"
#include "TestSupport/TemporaryHome.h"

// The name given here is the one that m_capture.messages looks up for lines logged in this file.
QUILLET_LOG_COMPONENT("LogTests")

namespace {

class LogFacade : public ::testing::Test {
protected:
    // Reset on the way in as well, since an earlier test in the same process may have left the
    // facade ready.
    void SetUp() override { DiagnosticsManager::resetFacadeForTesting(); }
    void TearDown() override {
        DiagnosticsManager::resetFacadeForTesting();
        DiagnosticsManager::resetSharedForTesting();
    }

    Platform::UnifiedLog::LogCapture m_capture;
};

// Only the text shows up in the expected log lines below; the domain and the code do not.
const Error sampleError(QStringLiteral("SampleError"), 2, QStringLiteral("disk full"));

// A manager over the given log, without desktop services: these tests only need the facade.
std::shared_ptr<DiagnosticsManager>
makeManager(std::shared_ptr<DiagnosticsLog> log = std::make_shared<DiagnosticsLog>()) {
    DiagnosticsSharingServices services;
    services.log = std::move(log);
    services.isSandboxed = [] { return false; };
    // Making the manager also sets up its log and the facade, so lines a test wants to find must
    // be logged after this.
    return DiagnosticsManager::make({}, {}, std::nullopt, nullptr, QString(), services);
}

} // namespace

TEST_F(LogFacade, EventsBeforeSetUpReachOnlyTheUnifiedLogAndAreNeverReplayed) {
    QLOG_INFO(QStringLiteral("early bird"));
    EXPECT_FALSE(DiagnosticsManager::isLoggerReady());

    const auto manager = makeManager();
    EXPECT_TRUE(DiagnosticsManager::isLoggerReady());
    QLOG_INFO(QStringLiteral("after set-up"));

    const QString diagnostics = manager->diagnosticsLog()->contents();
    EXPECT_FALSE(diagnostics.contains(QStringLiteral("early bird")));
    EXPECT_TRUE(diagnostics.contains(QStringLiteral("after set-up")));
    EXPECT_TRUE(diagnostics.contains(QStringLiteral("LogTests.cpp:")));
    // The capture began with the fixture, so it holds both lines, in order, while the diagnostics
    // log has only the second.
    EXPECT_EQ(m_capture.messages("LogTests"),
              (QStringList{QStringLiteral("early bird"), QStringLiteral("after set-up")}));
}

TEST_F(LogFacade, SeveritiesTakeTheirPrefixesAndLevels) {
    const auto manager = makeManager();
    // Drops what was captured while the manager was made, so that the count below covers the five
    // calls only.
    m_capture.clear();

    QLOG_INFO(QStringLiteral("plain"));
    QLOG_WARNING(QStringLiteral("careful"));
    QLOG_ERROR(QStringLiteral("broken"));
    QLOG_ERROR_WITH(sampleError, QStringLiteral("Write failed"));
    QLOG_ERROR_ONLY(sampleError);

    const auto entries = m_capture.entries();
    ASSERT_EQ(entries.size(), 5);
    // A warning goes to the unified log at the same critical level as an error; only the coloured
    // mark in the diagnostics log tells them apart.
    const struct {
        QtMsgType type;
        QString unified;
    } expected[] = {{QtInfoMsg, QStringLiteral("plain")},
                    {QtCriticalMsg, QStringLiteral("careful")},
                    {QtCriticalMsg, QStringLiteral("broken")},
                    {QtCriticalMsg, QStringLiteral("Write failed: disk full")},
                    {QtCriticalMsg, QStringLiteral("disk full")}};
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(entries[index].type, expected[index].type) << index;
        EXPECT_EQ(entries[index].message, expected[index].unified) << index;
    }

    const QStringList lines =
        manager->diagnosticsLog()->contents().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    // The end of the line is compared because the part before the bracket names the place in the
    // source. A plain line must follow the bracket directly, with no mark.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] plain")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] 🟡 careful")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("] 🔴 broken")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("] 🔴 Write failed: disk full")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("] 🔴 disk full")));
}

// Components below the facade log through the platform's unified log directly; their lines reach the
// diagnostics log too, with the place they were written, even where the category is switched off.
TEST_F(LogFacade, LinesOfThePlatformLogReachTheDiagnosticsLog) {
    using Platform::UnifiedLog::Level;
    const auto manager = makeManager();
    // Matches the QuietComponent category but not the other two.
    QLoggingCategory::setFilterRules(QStringLiteral("co.ferrowin.Quillet.Quiet*=false"));
    m_capture.clear();

    // Holds the line number of the first write, so that call must stay directly below and the
    // second directly after it.
    const unsigned line = __LINE__ + 1;
    Platform::UnifiedLog::write("AtSpiBus", Level::Info, QStringLiteral("No accessibility bus"));
    Platform::UnifiedLog::write("Updater", Level::Error, QStringLiteral("Update check failed"));
    Platform::UnifiedLog::write("QuietComponent", Level::Error, QStringLiteral("said quietly"));
    // Filter rules hold for the whole process, so they are cleared before an assertion can leave
    // the test.
    QLoggingCategory::setFilterRules(QString());

    const QStringList lines =
        manager->diagnosticsLog()->contents().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // TestBody is the function gtest puts a test's code in, so it is the name recorded as the
    // caller.
    EXPECT_TRUE(
        lines[0].endsWith(QStringLiteral(" [LogTests.cpp:%1 TestBody] No accessibility bus").arg(line)))
        << lines[0].toStdString();
    EXPECT_TRUE(
        lines[1].endsWith(QStringLiteral(" [LogTests.cpp:%1 TestBody] 🔴 Update check failed").arg(line + 1)))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("] 🔴 said quietly")));
    EXPECT_EQ(m_capture.messages("AtSpiBus"), QStringList{QStringLiteral("No accessibility bus")});
    // Switched off in the unified log, yet present as the third diagnostics line above.
    EXPECT_TRUE(m_capture.messages("QuietComponent").isEmpty());
}

TEST_F(LogFacade, FailedSetUpLogsItsErrorAndNeverMakesTheFacadeReady) {
    // A log whose folder cannot be created: its parent is a plain file.
    const QString blocker = TestSupport::currentHome().path() + QStringLiteral("/blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const auto manager =
        makeManager(std::make_shared<DiagnosticsLog>(blocker + QStringLiteral("/logs/diagnostics.log")));
    EXPECT_FALSE(DiagnosticsManager::isLoggerReady());
    const QStringList unified = m_capture.messages("DiagnosticsManager");
    ASSERT_EQ(unified.size(), 1);
    EXPECT_TRUE(unified[0].startsWith(QStringLiteral("Failed to setup Diagnostics Logger: ")));
    EXPECT_EQ(m_capture.entries().constLast().type, QtCriticalMsg);

    // A later line must not bring about another try at setting up the log.
    QLOG_INFO(QStringLiteral("later"));
    EXPECT_FALSE(DiagnosticsManager::isLoggerReady());
    EXPECT_TRUE(manager->diagnosticsLog()->contents().isEmpty());
}

TEST_F(LogFacade, ThreadsLoggingDuringSetUpNeverLoseConsistency) {
    std::atomic<bool> stop{false};
    // Logs without pause while the manager is being made, so lines can arrive before, during and
    // after set-up. How many reach the log is open, which is why only their form is checked.
    std::thread writer([&] {
        while (!stop.load()) {
            QLOG_INFO(QStringLiteral("background"));
        }
    });
    const auto manager = makeManager();
    QLOG_INFO(QStringLiteral("foreground"));
    stop.store(true);
    // Joined before the log is read, so nothing is still being added, and before the thread object
    // is destroyed, which would end the program if it were still joinable.
    writer.join();
    EXPECT_TRUE(DiagnosticsManager::isLoggerReady());
    for (const QString& line :
         manager->diagnosticsLog()->contents().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Two lines mixed together or a line cut short would normally miss both endings.
        EXPECT_TRUE(line.endsWith(QStringLiteral("] background")) ||
                    line.endsWith(QStringLiteral("] foreground")))
            << line.toStdString();
    }
}
