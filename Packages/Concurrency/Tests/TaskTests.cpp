/*
 * Pins down how a task starts, suspends, fails, is cancelled and is released, with a test clock
 * standing in for real time. A task runs inside the call that creates it up to its first
 * suspension, and advancing the clock carries it on from there. Handles are shared: copies can be
 * awaited by other tasks, and dropping one does not stop the work. Cancellation travels from an
 * awaiting task to the awaited one, except through untilFinished(), and a task bound to a QObject
 * ends with that object.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QObject>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.h"
#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"

using namespace Concurrency;

namespace {

Task<int> answerAfter(double seconds, int value) {
    co_await sleep(seconds);
    co_return value;
}

// Suspends before throwing, so the error arises after the caller already has the handle and must
// be stored in the task.
Task<int> failAfter(double seconds) {
    co_await sleep(seconds);
    throw std::runtime_error("no answer");
}

// An owner whose coroutines write to a member after resuming. If one ran on after the owner's
// deletion, it would touch freed memory; the `outside` counter lives in the test and can still be
// read then.
class Worker : public QObject {
public:
    Task<void> countAfterPause(int* outside) {
        co_await sleep(1);
        ++m_count;
        ++*outside;
    }
    // Waits on another task instead of directly on the clock, so ending it must also cancel that
    // inner task and its timer.
    Task<void> countAfterChild(int* outside) {
        co_await answerAfter(1, 0);
        ++m_count;
        ++*outside;
    }

private:
    int m_count = 0;
};

} // namespace

TEST(Task, StartsAtOnceAndRunsUntilItsFirstSuspension) {
    TestClockScope clock;
    std::vector<std::string> steps;
    auto task = startTask([&steps]() -> Task<void> {
        steps.push_back("before");
        co_await sleep(1);
        steps.push_back("after");
    });
    EXPECT_EQ(steps, std::vector<std::string>{"before"});
    EXPECT_FALSE(task.isFinished());
    clock->advance(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after"}));
    EXPECT_TRUE(task.isFinished());
}

TEST(Task, AwaitingGivesTheResultOrRethrowsTheError) {
    TestClockScope clock;
    // The first await ends at 1 second with 40, the second throws at 2 seconds; 40 + 2 and the
    // error text give "42 no answer".
    auto task = startTask([]() -> Task<std::string> {
        const int first = co_await answerAfter(1, 40);
        std::string message;
        try {
            co_await failAfter(1);
        } catch (const std::runtime_error& error) {
            // Copied into a string that outlives the handler, since the text behind what() belongs
            // to the exception.
            message = error.what();
        }
        co_return std::to_string(first + 2) + " " + message;
    });
    clock->advance(1);
    EXPECT_FALSE(task.isFinished());
    clock->advance(1);
    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.value(), "42 no answer");
}

TEST(Task, AnErrorNobodyCatchesEndsTheTaskWithIt) {
    TestClockScope clock;
    auto task = failAfter(0.5);
    // Asking for a value too early is a logic_error, a sibling of runtime_error, so the two
    // expectations cannot be confused with each other.
    EXPECT_THROW(task.value(), std::logic_error) << "not finished yet";
    clock->advance(0.5);
    EXPECT_THROW(task.value(), std::runtime_error);
}

TEST(Task, CancellingTheParentCancelsTheAwaitedChild) {
    TestClockScope clock;
    // Declared outside the parent so that the test can look at the child's own state after
    // cancelling only the parent.
    Task<int> child;
    bool childSawCancellation = false;
    auto parent = startTask([&]() -> Task<int> {
        child = startTask([&]() -> Task<int> {
            co_await sleep(60);
            childSawCancellation = isCancelled();
            co_return 7;
        });
        co_return co_await child;
    });
    clock->advance(1);
    parent.cancel();
    // Holds right after cancel(), before the clock runs anything: the request reaches the awaited
    // child within the call.
    EXPECT_TRUE(child.isCancelled());
    clock->runUntilIdle();
    EXPECT_TRUE(childSawCancellation);
    ASSERT_TRUE(parent.isFinished());
    // The child ignores the cancellation and returns 7, so the parent gets a normal value although
    // it was cancelled too.
    EXPECT_EQ(parent.value(), 7) << "the child decides what cancellation means";
    EXPECT_EQ(clock->elapsed(), std::chrono::seconds(1));
}

TEST(Task, WaitingUntilFinishedKeepsCancellationAndErrorsToItself) {
    TestClockScope clock;
    auto awaited = failAfter(3);
    // The handle is captured by value, so the waiter shares the same task as `awaited`, whose
    // error is still readable at the end.
    auto waiter = startTask([awaited]() -> Task<bool> {
        co_await awaited.untilFinished();
        co_return isCancelled();
    });
    clock->advance(1);
    waiter.cancel();
    clock->advance(1);
    // At 2 seconds the awaited task has one more second to go; the cancel at 1 neither woke the
    // waiter nor reached that task.
    EXPECT_FALSE(waiter.isFinished()) << "the cancelled waiter still waits";
    EXPECT_FALSE(awaited.isCancelled());
    clock->advance(1);
    ASSERT_TRUE(waiter.isFinished());
    EXPECT_TRUE(waiter.value()) << "no error from the awaited task";
    EXPECT_THROW(awaited.value(), std::runtime_error);
}

TEST(Task, IsCancelledIsTrueOnlyInsideACancelledTask) {
    TestClockScope clock;
    std::vector<bool> seen;
    auto task = startTask([&]() -> Task<void> {
        seen.push_back(isCancelled());
        co_await sleep(5);
        seen.push_back(isCancelled());
    });
    EXPECT_FALSE(isCancelled());
    task.cancel();
    EXPECT_TRUE(task.isCancelled());
    EXPECT_FALSE(isCancelled()) << "outside the task";
    clock->runUntilIdle();
    // The first entry was recorded inside startTask(), before cancel(); the second after the
    // cancelled sleep returned.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(Task, ADroppedHandleLeavesTheTaskRunningToItsEnd) {
    TestClockScope clock;
    auto resource = std::make_shared<int>(0);
    // Observes the resource without keeping it alive, so it expires exactly when the coroutine
    // lets go of its copy.
    std::weak_ptr<int> watch = resource;
    // The resource is a parameter, not a capture: parameters are moved into the coroutine frame,
    // while captures would die with this temporary lambda at the end of the statement.
    [](std::shared_ptr<int> held) -> Task<void> {
        co_await sleep(2);
        *held = 1;
    }(std::move(resource));
    clock->advance(1);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(*watch.lock(), 0);
    clock->advance(1);
    EXPECT_TRUE(watch.expired()) << "the finished frame was released with what it held";
}

TEST(Task, AFinishedTaskCanBeAwaitedAgainByLaterTasks) {
    TestClockScope clock;
    auto shared = answerAfter(1, 5);
    auto first = startTask([shared]() -> Task<int> { co_return co_await shared; });
    clock->advance(1);
    // Starts awaiting after `shared` has finished. The stored 5 must be copied and not moved out,
    // or this second reader would not get 5 + 1 = 6.
    auto second = startTask([shared]() -> Task<int> { co_return co_await shared + 1; });
    clock->runUntilIdle();
    EXPECT_EQ(first.value(), 5);
    EXPECT_EQ(second.value(), 6);
}

TEST(Task, ADestroyedOwnerEndsItsBoundTaskWithoutRunningAnotherLine) {
    struct Case {
        const char* name;
        Task<void> (Worker::*method)(int*);
    };
    // The two cases differ in what the task is waiting for when its owner dies: the clock itself,
    // or a child task.
    for (const Case& item :
         {Case{"sleep", &Worker::countAfterPause}, Case{"child", &Worker::countAfterChild}}) {
        SCOPED_TRACE(item.name);
        TestClockScope clock;
        int outside = 0;
        auto* owner = new Worker;
        auto task = (owner->*item.method)(&outside).boundTo(owner);
        clock->advance(0.5);
        // Deletion ends the task within the destructor, so the checks below need no turn of the
        // clock.
        delete owner;
        EXPECT_TRUE(task.isFinished());
        EXPECT_TRUE(task.isCancelled());
        EXPECT_THROW(task.value(), CancellationError);
        // Moves to 5.5 seconds, past the 1 second pause, to show that no leftover timer resumes
        // the method.
        clock->advance(5);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(clock->scheduledCount(), 0) << "what the task awaited was cancelled";
    }
}

TEST(Task, AnOwnerThatOutlivesItsBoundTaskChangesNothing) {
    TestClockScope clock;
    int outside = 0;
    Worker owner;
    auto task = owner.countAfterPause(&outside).boundTo(&owner);
    clock->advance(1);
    EXPECT_EQ(outside, 1);
    EXPECT_NO_THROW(task.value());
}

TEST(Task, MainThreadTasksRunInPostingOrderInAFollowingTurn) {
    TestClockScope clock;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        mainThreadTask([&order, i] { order.push_back(i); });
    }
    auto withResult = mainThreadTask([]() -> Task<int> { co_return co_await answerAfter(1, 9); });
    // Posting only queues the blocks; none runs inside mainThreadTask(), not even when called on
    // the main thread.
    EXPECT_TRUE(order.empty());
    clock->runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // The posted coroutine began during runUntilIdle() at time zero, so its 1 second pause is over
    // now.
    clock->advance(1);
    EXPECT_EQ(withResult.value(), 9);
}

TEST(Task, EndingTheTestClockScopeReleasesUnfinishedTasks) {
    auto resource = std::make_shared<int>(0);
    std::weak_ptr<int> watch = resource;
    Task<void> waiting;
    // Kept for an address comparison only; it must not be dereferenced once the scope below has
    // closed.
    const Clock* testClock = nullptr;
    {
        TestClockScope clock;
        testClock = &clock.clock();
        waiting = [](std::shared_ptr<int> held) -> Task<void> {
            co_await answerAfter(100, 1);
            *held = 1;
        }(std::move(resource));
        // Leaves 99 of the 100 seconds open, so both the task and the child it awaits are
        // suspended when the scope closes.
        clock->advance(1);
    }
    // Closing the scope frees the frame and what it held, even though the `waiting` handle is
    // still alive.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(waiting.isFinished());
    EXPECT_THROW(waiting.value(), CancellationError);
    EXPECT_NE(currentClock().get(), testClock) << "the previous clock is back";
}
