#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/types.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "Plinth/AppDetails/AppDetails.h"
#include "Shell/Tests/OwnXServer.h"
#include "Shell/Tests/RunningQuillet.h"
#include "Shell/Tests/StatusNotifierHost.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/PrivateSessionBus.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

namespace {

constexpr int timeoutMilliseconds = 20000;
// The longest a user waits for Quillet to go, sanitizers' own work at the end included.
constexpr qint64 longestEndMilliseconds = 2000;

enum class Ending { menuQuit, terminationSignal, displayLost, sessionBusLost };
enum class Busy { windowOpen, runInFlight };

struct EndingCase {
    const char* name;
    Ending ending;
    Busy busy;
};

const EndingCase endingCases[] = {
    {"MenuQuitWithAWindowOpen", Ending::menuQuit, Busy::windowOpen},
    {"MenuQuitWithARunInFlight", Ending::menuQuit, Busy::runInFlight},
    {"SigtermWithAWindowOpen", Ending::terminationSignal, Busy::windowOpen},
    {"SigtermWithARunInFlight", Ending::terminationSignal, Busy::runInFlight},
    {"DisplayLostWithAWindowOpen", Ending::displayLost, Busy::windowOpen},
    {"DisplayLostWithARunInFlight", Ending::displayLost, Busy::runInFlight},
    {"SessionBusLostWithAWindowOpen", Ending::sessionBusLost, Busy::windowOpen},
    {"SessionBusLostWithARunInFlight", Ending::sessionBusLost, Busy::runInFlight},
};

// The visible top-level windows with the title on the display.
QStringList visibleWindowsNamed(const QString& display, const QString& title) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QLatin1Char('^') + title + QLatin1Char('$')});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The installed program on a display and a session bus of the test's own, with a tray host on that bus
// and the library granted, so its folder watcher runs as in a user's session.
class CleanExitEndToEnd : public ::testing::TestWithParam<EndingCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_display.display().isEmpty()) << m_display.errorOutput().constData();
        ASSERT_TRUE(m_bus.isRunning());
        ASSERT_TRUE(m_host.isRunning());
        TestSupport::ShortcutsLibraryBuilder library;
        library.addRow({1, QStringLiteral("Resize Images"), QStringLiteral("WF-1"), 0, std::nullopt});
        m_env.writeLibrary(library);
        m_env.storeFolderBookmark();
        m_quillet.setEnvironmentValue(QStringLiteral("DISPLAY"), m_display.display());
    }

    // Starts Quillet busy as the case says: its main window shown, or a workflow run that does not end.
    void startBusy(Busy busy) {
        if (busy == Busy::runInFlight) {
            m_tool.holdRuns();
            ASSERT_TRUE(m_quillet.start(
                {QStringLiteral("--hidden"), QStringLiteral("quillet://run-workflow?id=WF-1")}))
                << m_quillet.errorOutput().constData();
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_tool.calls().size() == 1; }, timeoutMilliseconds))
                << m_quillet.errorOutput().constData();
        } else {
            ASSERT_TRUE(m_quillet.start()) << m_quillet.errorOutput().constData();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !visibleWindowsNamed(m_display.display(), AppDetails::appName()).isEmpty(); },
                timeoutMilliseconds))
                << "the main window never showed: " << m_quillet.errorOutput().constData();
        }
        ASSERT_TRUE(m_quillet.waitForOutput("Launch task finished")) << m_quillet.errorOutput().constData();
        ASSERT_TRUE(m_quillet.waitForOutput("Starting watcher")) << m_quillet.errorOutput().constData();
    }

    // Ends the session's part the case names, or asks Quillet to quit as the user or the system does.
    void end(Ending ending) {
        switch (ending) {
        case Ending::menuQuit: {
            ASSERT_FALSE(m_host.registeredItems().isEmpty()) << "no tray item registered";
            const QString item = m_host.registeredItems().constLast();
            const auto entries = m_host.openMenu(item);
            ASSERT_TRUE(entries.has_value()) << "the tray menu could not be read";
            const QString quit = QStringLiteral("Quit %1").arg(AppDetails::appName());
            const auto found = std::find_if(entries->begin(), entries->end(),
                                            [&](const auto& entry) { return entry.label.startsWith(quit); });
            ASSERT_NE(found, entries->end()) << "no Quit item in the tray menu";
            // Quillet may be gone before it answers the click.
            m_host.click(item, found->id);
            break;
        }
        case Ending::terminationSignal:
            ::kill(static_cast<pid_t>(m_quillet.processIdentifier()), SIGTERM);
            break;
        case Ending::displayLost:
            ASSERT_TRUE(m_display.kill());
            break;
        case Ending::sessionBusLost:
            m_bus.kill();
            break;
        }
    }

    OwnXServer m_display;
    TestSupport::PrivateSessionBus m_bus;
    StatusNotifierHost m_host{m_bus.connect()};
    TestSupport::ShortcutsTestEnvironment m_env;
    TestSupport::FakeCommandLineTool m_tool;
    RunningQuillet m_quillet{m_tool.path()};
};

} // namespace

// However the session ends Quillet, it goes at once and in order: status 0, and nothing for the sanitizers
// to report (leaks, a use after free) as the shared objects, windows and runs are let go.
TEST_P(CleanExitEndToEnd, EndsCleanlyAndAtOnce) {
    const EndingCase& endingCase = GetParam();
    startBusy(endingCase.busy);
    if (HasFatalFailure()) {
        return;
    }

    QElapsedTimer sinceEnding;
    sinceEnding.start();
    end(endingCase.ending);
    if (HasFatalFailure()) {
        return;
    }
    const int status = m_quillet.waitForEnd();
    const qint64 took = sinceEnding.elapsed();
    const QByteArray output = m_quillet.errorOutput();
    std::printf("%s: status %d after %lld ms\n", endingCase.name, status, static_cast<long long>(took));

    EXPECT_EQ(status, 0) << output.constData();
    EXPECT_LE(took, longestEndMilliseconds) << output.constData();
    EXPECT_FALSE(output.contains("Sanitizer")) << output.constData();
    EXPECT_FALSE(output.contains("runtime error:")) << output.constData();
    if (endingCase.busy == Busy::runInFlight) {
        EXPECT_FALSE(m_tool.calls().front().finished) << "the run goes on by itself";
        m_tool.releaseRuns();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, CleanExitEndToEnd, ::testing::ValuesIn(endingCases),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });
