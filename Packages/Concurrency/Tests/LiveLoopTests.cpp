/*
 * Runs tasks on Qt's real event loop and compares the result with virtual time. One ordering
 * scenario must write the same log on both clocks, which is what lets tests on the test clock
 * stand for live behaviour. The other tests cover the return from a worker thread and the ending
 * of tasks without any further event processing.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Concurrency/Tests/OrderingScenario.h"
#include "Concurrency/Worker.h"

using namespace Concurrency;

namespace {

// Spins the real event loop until the task ends; the deadline only guards against a hang.
template <class T>
bool runLiveUntilFinished(const Task<T>& task) {
    // The limit is 10 seconds; on expiry the function returns false, so the caller's assertion
    // fails instead of the test hanging.
    QDeadlineTimer guard(10000);
    while (!task.isFinished() && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return task.isFinished();
}

} // namespace

TEST(Ordering, TheSameOrderOnTheLiveLoop) {
    QStringList log;
    auto scenario = OrderingScenario::run(log);
    ASSERT_TRUE(runLiveUntilFinished(scenario));
    // value() rethrows an error stored in the task, so a failed scenario shows up here and not
    // only as a different log.
    EXPECT_NO_THROW(scenario.value());
    EXPECT_EQ(log, OrderingScenario::expected());
}

TEST(Ordering, TheSameOrderOnTheTestClock) {
    TestClockScope clock;
    QStringList log;
    auto scenario = OrderingScenario::run(log);
    clock->advance(0.3);
    ASSERT_TRUE(scenario.isFinished());
    EXPECT_NO_THROW(scenario.value());
    EXPECT_EQ(log, OrderingScenario::expected());
    EXPECT_EQ(clock->scheduledCount(), 0);
}

TEST(LiveLoop, AWorkerJobResumesTheTaskOnTheMainThread) {
    auto task = startTask([]() -> Task<bool> {
        const bool jobOnMain = co_await runOnWorker([] { return isMainThread(); });
        // The result is true only if the job ran off the main thread and the task came back to it.
        co_return !jobOnMain && isMainThread();
    });
    ASSERT_TRUE(runLiveUntilFinished(task));
    EXPECT_TRUE(task.value());
}

TEST(LiveLoop, AtTheEndUnfinishedTasksAreAbandonedWithoutAnotherTurn) {
    bool resumed = false;
    auto sleeper = startTask([&]() -> Task<void> {
        co_await sleep(3600);
        resumed = true;
    });
    auto waiter = startTask([&sleeper]() -> Task<void> { co_await sleeper; });

    // Both tasks are ended directly. The continuation that the sleeper posts for the waiter is not
    // needed, and later finds its suspension void.
    abandonUnfinishedTasks();

    EXPECT_TRUE(sleeper.isFinished());
    EXPECT_TRUE(waiter.isFinished());
    EXPECT_FALSE(resumed) << "an abandoned task never runs past its suspension";
    EXPECT_THROW(sleeper.value(), CancellationError);
}
