/*
 * Checks pauses and delayed tasks against a test clock whose time moves only when a test advances
 * it, so even a 30 second pause costs no real waiting. The tests open a TestClockScope before
 * starting a task, move the clock, and then read flags, the task's state or its value.
 * Cancellation ends a plain sleep quietly, while a delayed task cancelled during its pause ends
 * with CancellationError.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"

using namespace Concurrency;

TEST(Sleep, NotPositiveReturnsWithoutSuspending) {
    // NaN compares false with everything, so a plain `seconds <= 0` test would let it through to
    // the timer.
    for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), -0.0}) {
        SCOPED_TRACE(seconds);
        TestClockScope clock;
        bool after = false;
        auto task = startTask([&]() -> Task<void> {
            co_await sleep(seconds);
            after = true;
        });
        EXPECT_TRUE(after) << "ran on in the same turn";
        EXPECT_TRUE(task.isFinished());
    }
}

TEST(Sleep, ReturnsWhenTheClockHasAdvancedByTheSeconds) {
    TestClockScope clock;
    auto task = []() -> Task<void> { co_await sleep(0.25); }();
    // One millisecond short of the pause; the next step makes 0.249 + 0.001 = 0.25, exactly the
    // due time.
    clock->advance(0.249);
    EXPECT_FALSE(task.isFinished());
    clock->advance(0.001);
    EXPECT_TRUE(task.isFinished());
}

TEST(Sleep, CancellationEndsThePauseEarlyWithoutError) {
    TestClockScope clock;
    bool cancelledAfterPause = false;
    auto task = startTask([&]() -> Task<void> {
        co_await sleep(30);
        cancelledAfterPause = isCancelled();
    });
    clock->advance(1);
    task.cancel();
    // Resumes the cancelled sleeper without moving time, which is why elapsed stays at 1 second
    // instead of reaching 30.
    clock->runUntilIdle();
    ASSERT_TRUE(task.isFinished());
    EXPECT_NO_THROW(task.value());
    EXPECT_TRUE(cancelledAfterPause);
    EXPECT_EQ(clock->elapsed(), std::chrono::seconds(1));
    EXPECT_EQ(clock->scheduledCount(), 0);
}

TEST(DelayedTask, RunsTheOperationAfterThePauseAndYieldsItsResult) {
    TestClockScope clock;
    int runs = 0;
    // The result also counts the runs: one run yields 1 * 10 = 10, a second would yield 20.
    auto task = delayedTask(0.15, [&runs] { return ++runs * 10; });
    clock->advance(0.1);
    EXPECT_EQ(runs, 0);
    clock->advance(0.05);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(task.value(), 10);
}

TEST(DelayedTask, AZeroOrNegativePauseRunsAtTheNextOpportunityNotAtOnce) {
    for (double seconds : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        TestClockScope clock;
        bool ran = false;
        auto task = delayedTask(seconds, [&ran] { ran = true; });
        EXPECT_FALSE(ran) << "the handle comes back first";
        clock->runUntilIdle();
        EXPECT_TRUE(ran);
        EXPECT_EQ(clock->elapsed(), Duration::zero());
    }
}

TEST(DelayedTask, CancelledDuringThePauseNeverRunsAndEndsCancelled) {
    TestClockScope clock;
    bool ran = false;
    auto task = delayedTask(1, [&ran] { ran = true; });
    clock->advance(0.5);
    task.cancel();
    // Goes well past the 1 second due time, to 5.5, so a timer left behind by the cancellation
    // would have fired.
    clock->advance(5);
    EXPECT_FALSE(ran);
    ASSERT_TRUE(task.isFinished());
    EXPECT_THROW(task.value(), CancellationError);
}

TEST(DelayedTask, AnAsynchronousOperationIsAwaited) {
    TestClockScope clock;
    auto task = delayedTask(1, []() -> Task<int> {
        co_await sleep(2);
        co_return 3;
    });
    // The operation starts at 1 and sleeps for 2, so the task is still busy at 2 and finishes at
    // 3.
    clock->advance(2);
    EXPECT_FALSE(task.isFinished());
    clock->advance(1);
    EXPECT_EQ(task.value(), 3);
}
