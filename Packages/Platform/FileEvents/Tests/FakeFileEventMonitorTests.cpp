/*
 * Checks the fake monitors themselves: that they fail at the chosen step, replace the real monitor
 * only within the life of FakeFileEventMonitors, and pass sent events to a reader until finished.
 */
#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/FileEvents/FileEventsError.h"
#include "Platform/FileEvents/InotifyFileEventMonitor.h"
#include "Platform/FileEvents/Testing/FakeFileEventMonitor.h"
#include "Plinth/CustomProtocols/ErrorException.h"

using Concurrency::Task;
using Platform::FakeFileEventMonitors;
using Platform::FileEvent;
using Platform::FileEventKind;

TEST(FakeFileEventMonitor, FailsAsToldAndStandsInOnlyWhileItsFactoryLives) {
    const QString folder = QStringLiteral("/nowhere");
    {
        // The inner scope ends the life of the factory before the last check below.
        FakeFileEventMonitors fakes;
        fakes.setFailure(FakeFileEventMonitors::Failure::onCreation);
        try {
            Platform::FileEventMonitor::make(folder);
            ADD_FAILURE() << "created";
        } catch (const ErrorException& exception) {
            EXPECT_EQ(exception.error().code(), static_cast<int>(Platform::FileEventsError::creationFailed));
        }
        // The factory threw before constructing a monitor, so none was registered.
        EXPECT_EQ(fakes.latest(), nullptr);

        fakes.setFailure(FakeFileEventMonitors::Failure::onStart);
        auto monitor = Platform::FileEventMonitor::make(folder);
        EXPECT_EQ(fakes.latest(), monitor.get());
        // The refused creation and this one make two; onStart does not hinder creation.
        EXPECT_EQ(fakes.creationCount(), 2);
        try {
            monitor->start();
            ADD_FAILURE() << "started";
        } catch (const ErrorException& exception) {
            EXPECT_EQ(exception.error().code(), static_cast<int>(Platform::FileEventsError::startFailed));
        }
        // start() throws before it sets the flag.
        EXPECT_FALSE(fakes.latest()->isStarted());
        monitor.reset();
        EXPECT_EQ(fakes.latest(), nullptr);
    }
    // With the fake factory gone, make() falls back to the inotify monitor. The folder need not
    // exist, as it is only looked at on start().
    auto live = Platform::FileEventMonitor::make(folder);
    EXPECT_NE(dynamic_cast<Platform::InotifyFileEventMonitor*>(live.get()), nullptr);
}

TEST(FakeFileEventMonitor, DeliversWhatTheTestSendsUntilFinished) {
    Concurrency::TestClockScope clock;
    FakeFileEventMonitors fakes;
    auto monitor = Platform::FileEventMonitor::make(QStringLiteral("/nowhere"));
    monitor->start();
    std::vector<FileEvent> received;
    bool ended = false;
    auto collector = Concurrency::startTask([&, stream = monitor->events()]() -> Task<void> {
        while (auto event = co_await stream.next()) {
            received.push_back(*event);
        }
        ended = true;
    });
    const FileEvent event{QStringLiteral("Shortcuts.sqlite-wal"), FileEventKind::Modified};
    fakes.latest()->send(event);
    // The collector gets its turn only when the test clock runs, so this must come between sending
    // and checking.
    clock->runUntilIdle();
    EXPECT_EQ(received, std::vector<FileEvent>{event});
    // One event must not end the loop; only finish() makes next() come back empty.
    EXPECT_FALSE(ended);
    fakes.latest()->finish();
    clock->runUntilIdle();
    EXPECT_TRUE(ended);
}
