/*
 * Checks that a Debouncer delays its action until requests have paused for the set time. Virtual
 * time makes the exact moment of each run testable.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/Debouncer.h"
#include "Concurrency/Testing/TestClockScope.h"

using namespace Concurrency;

TEST(Debouncer, ABurstRunsTheActionOnceAfterTheLastRequest) {
    TestClockScope clock;
    std::vector<Duration> runs;
    Debouncer debouncer(0.15, [&] { runs.push_back(clock->elapsed()); });
    for (int i = 0; i < 5; ++i) {
        debouncer.request();
        clock->advance(0.1);
    }
    // Requests came at 0, 0.1, 0.2, 0.3 and 0.4 s, each within 0.15 s of the one before. Time is
    // now 0.5 s and the run is due at 0.55 s.
    EXPECT_TRUE(runs.empty());
    clock->advance(0.05);
    EXPECT_EQ(runs, std::vector<Duration>{std::chrono::milliseconds(550)})
        << "0.15 s after the request at 0.4 s";
    clock->advance(10);
    EXPECT_EQ(runs.size(), 1U);
    EXPECT_FALSE(debouncer.isPending());
}

TEST(Debouncer, RequestsAfterARunStartANewWait) {
    TestClockScope clock;
    int runs = 0;
    Debouncer debouncer(3, [&runs] { ++runs; });
    debouncer.request();
    clock->advance(3);
    debouncer.request();
    // The second wait began at 3 s and ends at 6 s, so nothing more has run at 5.9 s.
    clock->advance(2.9);
    EXPECT_EQ(runs, 1);
    clock->advance(0.1);
    EXPECT_EQ(runs, 2);
}

TEST(Debouncer, CancelAndDestructionDropThePendingRun) {
    TestClockScope clock;
    int runs = 0;
    {
        Debouncer debouncer(1, [&runs] { ++runs; });
        debouncer.request();
        debouncer.cancel();
        EXPECT_FALSE(debouncer.isPending());
        clock->advance(2);
        // This request would fall due at 3 s, but the debouncer is destroyed at 2 s and the clock
        // then moves to 4 s.
        debouncer.request();
    }
    clock->advance(2);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clock->scheduledCount(), 0);
}
