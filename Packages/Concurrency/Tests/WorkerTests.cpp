/*
 * Exercises the crossing between the main thread and pool threads, in both directions. A task
 * hands a job to runOnWorker() and resumes on the main thread with its result or error;
 * runOnMainThread() lets a job call back and wait. Where jobs are involved, runUntilIdle() drives
 * the test, as it also waits for background work the clock was told about.
 */
#include <atomic>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include <QObject>

#include <gtest/gtest.h>

#include "Concurrency/MainThread.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Concurrency/Worker.h"

using namespace Concurrency;

TEST(Worker, RunsOffTheMainThreadAndResumesOnIt) {
    TestClockScope clock;
    bool resumedOnMain = false;
    auto task = startTask([&resumedOnMain]() -> Task<int> {
        const bool jobOnMain = co_await runOnWorker([] { return isMainThread(); });
        resumedOnMain = isMainThread();
        // Folds both checks into one value: 42 if the job ran off the main thread, -1 if not.
        co_return jobOnMain ? -1 : 42;
    });
    clock->runUntilIdle();
    EXPECT_EQ(task.value(), 42);
    EXPECT_TRUE(resumedOnMain);
}

TEST(Worker, TheJobsErrorIsRethrownToTheAwaitingTask) {
    TestClockScope clock;
    auto task = startTask(
        []() -> Task<void> { co_await runOnWorker([]() -> int { throw std::runtime_error("disk gone"); }); });
    clock->runUntilIdle();
    EXPECT_THROW(task.value(), std::runtime_error);
}

TEST(Worker, CancellingTheTaskAsksTheJobToStopAndStillWaitsForIt) {
    TestClockScope clock;
    auto task = startTask([]() -> Task<int> {
        co_return co_await runOnWorker([](std::stop_token stop) {
            int rounds = 0;
            // Ends only on a stop request, so without the cancel() below runUntilIdle() would wait
            // forever.
            while (!stop.stop_requested()) {
                ++rounds;
                std::this_thread::yield();
            }
            // The number of rounds depends on timing and may be 0, so the answer is 1 for any
            // count.
            return rounds >= 0 ? 1 : 0;
        });
    });
    EXPECT_FALSE(task.isFinished());
    task.cancel();
    clock->runUntilIdle();
    EXPECT_EQ(task.value(), 1) << "the job's own answer, after it stopped";
}

TEST(Worker, AnOwnerDestroyedWhileTheJobRunsEndsTheTaskSafely) {
    TestClockScope clock;
    // Atomic because the main thread writes it while a pool thread reads it.
    std::atomic<bool> release = false;
    auto* owner = new QObject;
    int linesAfter = 0;
    auto task = startTask([&release, &linesAfter]() -> Task<void> {
                    co_await runOnWorker([&release] {
                        while (!release) {
                            std::this_thread::yield();
                        }
                    });
                    ++linesAfter;
                }).boundTo(owner);
    // The job cannot have returned yet, as `release` is still false, so the owner is certain to
    // die first.
    delete owner;
    release = true;
    // Also keeps `release` alive for long enough: the job reads it by reference and has to end
    // before this test returns.
    clock->runUntilIdle();
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(linesAfter, 0);
}

TEST(RunOnMainThread, OnTheMainThreadRunsTheBlockDirectly) {
    TestClockScope clock;
    int calls = 0;
    EXPECT_EQ(runOnMainThread([&calls] { return ++calls; }), 1);
    EXPECT_EQ(calls, 1) << "before returning, no queue hop";
}

TEST(RunOnMainThread, FromAWorkerBlocksUntilTheMainThreadRanTheBlock) {
    TestClockScope clock;
    auto task = startTask([]() -> Task<bool> {
        co_return co_await runOnWorker([] { return runOnMainThread([] { return isMainThread(); }); });
    });
    // The worker blocks until its block has run here, so this call must run posted blocks while it
    // waits for the job.
    clock->runUntilIdle();
    EXPECT_TRUE(task.value());
}
