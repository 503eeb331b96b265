/*
 * Fixes the order in which the test clock runs work: timers by due time, ties by scheduling order,
 * and posted work before the next timer. advance() moves time and runs what falls due on the way,
 * whereas runUntilIdle() runs only what is due already.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"

using namespace Concurrency;

TEST(TestClock, RunsDueCallbacksInTimeOrderTiesInSchedulingOrderWithPostedWorkBetween) {
    TestClockScope scope;
    TestClock& clock = scope.clock();
    std::vector<std::string> order;
    const Instant start = clock.now();
    clock.schedule(std::chrono::seconds(1), [&] { order.push_back("first at 1"); });
    clock.schedule(std::chrono::seconds(1), [&] { order.push_back("second at 1"); });
    auto dropped = clock.schedule(std::chrono::milliseconds(700), [&] { order.push_back("cancelled"); });
    clock.schedule(std::chrono::milliseconds(500), [&] {
        order.push_back("at 0.5");
        clock.post([&] { order.push_back("posted at 0.5"); });
        // Due at 0.5 as well, but queued after the post above, so it comes after the posted block
        // and still before the timers at 1.
        clock.schedule(Duration::zero(), [&] { order.push_back("due at once"); });
    });
    dropped.cancel();
    EXPECT_FALSE(dropped.isPending());

    clock.advance(0.9);
    EXPECT_EQ(clock.now() - start, std::chrono::milliseconds(900));
    // Only the two timers at 1 second remain; the cancelled one no longer counts.
    EXPECT_EQ(clock.scheduledCount(), 2);
    clock.advance(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"at 0.5", "posted at 0.5", "due at once", "first at 1",
                                               "second at 1"}));
}

TEST(TestClock, RunUntilIdleRunsWhatIsDueNowWithoutMovingTime) {
    TestClockScope scope;
    int ran = 0;
    scope->post([&] { scope->schedule(Duration::zero(), [&] { ++ran; }); });
    scope->schedule(std::chrono::seconds(1), [&] { ran += 10; });
    scope->runUntilIdle();
    // Exactly 1 shows that the nested zero-delay timer ran and the one adding 10 did not.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(scope->elapsed(), Duration::zero());
    EXPECT_EQ(scope->scheduledCount(), 1);
}
