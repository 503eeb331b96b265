/*
 * Checks the order in which a coordinator runs queued operations and shared flights, and which
 * caller gets which answer. The operations sleep on a test clock and note their steps in locals
 * captured by reference, so each test moves the time by hand and then compares the list or
 * counter. The last test is apart from this and checks that disabled diagnostics can be called
 * without harm to the caller.
 */
#include <memory>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Vantry/Vantry/AccessDiagnostics.h"
#include "Vantry/Vantry/CommandCoordinator.h"
#include "Vantry/Vantry/VantryPackage.h"

using Concurrency::Task;
using Concurrency::TestClockScope;

namespace {

TEST(CommandCoordinator, AnIdleCoordinatorStartsTheOperationAtOnce) {
    TestClockScope clock;
    auto coordinator = std::make_shared<CommandCoordinator>();
    bool started = false;
    // No clock call stands between this and the first check, so the flag can be true only if the
    // body ran inside enqueue itself, up to its first sleep.
    auto result = coordinator->enqueue([&]() -> Task<int> {
        started = true;
        co_await Concurrency::sleep(1);
        co_return 4;
    });
    EXPECT_TRUE(started) << "before enqueue first suspended";
    clock->advance(1);
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(result.value(), 4);
}

TEST(CommandCoordinator, OperationsRunOneAfterTheOtherAndAnswerTheirOwnCallers) {
    TestClockScope clock;
    auto coordinator = std::make_shared<CommandCoordinator>();
    QStringList steps;
    auto first = coordinator->enqueue([&]() -> Task<QString> {
        steps.append(QStringLiteral("first begins"));
        co_await Concurrency::sleep(2);
        steps.append(QStringLiteral("first ends"));
        co_return QStringLiteral("one");
    });
    auto second = coordinator->enqueue([&]() -> Task<QString> {
        steps.append(QStringLiteral("second begins"));
        co_await Concurrency::sleep(1);
        steps.append(QStringLiteral("second ends"));
        co_return QStringLiteral("two");
    });
    // At time 1 the first operation still has one second to sleep, so the second must not have
    // begun. The next advance goes to time 3: the first ends at 2, the second starts then and ends
    // at 3, all within one call.
    clock->advance(1);
    EXPECT_EQ(steps, QStringList{QStringLiteral("first begins")});
    clock->advance(2);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("first begins"), QStringLiteral("first ends"),
                                  QStringLiteral("second begins"), QStringLiteral("second ends")}));
    EXPECT_EQ(first.value(), QStringLiteral("one"));
    EXPECT_EQ(second.value(), QStringLiteral("two"));
}

TEST(CommandCoordinator, ACancelledCallerStillGetsItsResultInItsTurn) {
    TestClockScope clock;
    auto coordinator = std::make_shared<CommandCoordinator>();
    QStringList steps;
    // The returned task is dropped on purpose of the test's timing: this operation only has to
    // hold the queue for one second, and it must run to its end although nobody awaits it.
    coordinator->enqueue([&]() -> Task<void> {
        co_await Concurrency::sleep(1);
        steps.append(QStringLiteral("predecessor ends"));
    });
    bool sawCancellation = false;
    auto caller = Concurrency::startTask([&]() -> Task<int> {
        co_return co_await coordinator->enqueue([&]() -> Task<int> {
            steps.append(QStringLiteral("operation runs"));
            // The flag is read inside the queued operation, after one suspension. That shows the
            // cancellation of the outer caller arriving in work that had not started when cancel
            // was called, while the result 9 is still delivered.
            co_await Concurrency::yield();
            sawCancellation = Concurrency::isCancelled();
            co_return 9;
        });
    });
    caller.cancel();
    // Runs what is ready without moving the time, so the predecessor is still asleep and the
    // cancelled caller must not have been released early.
    clock->runUntilIdle();
    EXPECT_FALSE(caller.isFinished()) << "it waits for its predecessor";
    clock->advance(1);
    ASSERT_TRUE(caller.isFinished());
    EXPECT_EQ(caller.value(), 9);
    EXPECT_TRUE(sawCancellation);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("predecessor ends"), QStringLiteral("operation runs")}));
}

TEST(CommandCoordinator, ASingleFlightJoinsTheFlightUnderWay) {
    TestClockScope clock;
    auto coordinator = std::make_shared<CommandCoordinator>();
    int runs = 0;
    const auto flight = [&]() -> Task<void> {
        ++runs;
        co_await Concurrency::sleep(1);
    };
    auto first = coordinator->singleFlight(QStringLiteral("refresh"), flight);
    // This body must never run. Adding 100 makes a mistake easy to tell: two separate runs would
    // leave 101 in the counter, not 1.
    auto second = coordinator->singleFlight(QStringLiteral("refresh"), [&]() -> Task<void> {
        runs += 100;
        co_return;
    });
    clock->runUntilIdle();
    EXPECT_FALSE(second.isFinished());
    clock->advance(1);
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(runs, 1);

    // Same key as before, but the first flight has ended by now, so a new run is due and the
    // counter goes from 1 to 2.
    auto third = coordinator->singleFlight(QStringLiteral("refresh"), flight);
    clock->advance(1);
    EXPECT_TRUE(third.isFinished());
    EXPECT_EQ(runs, 2) << "a finished flight is not joined";
}

TEST(CommandCoordinator, FlightsWaitTheirTurnBehindEnqueuedOperations) {
    TestClockScope clock;
    auto coordinator = std::make_shared<CommandCoordinator>();
    QStringList steps;
    const auto step = [&](QString name) {
        // The name is captured by value because the parameter is gone once this function returns,
        // while the operation may run much later. The list is captured by reference and outlives
        // the clock calls below.
        return [&steps, name]() -> Task<void> {
            steps.append(name);
            co_await Concurrency::sleep(1);
        };
    };
    coordinator->enqueue(step(QStringLiteral("a")));
    coordinator->singleFlight(QStringLiteral("x"), step(QStringLiteral("x")));
    coordinator->enqueue(step(QStringLiteral("b")));
    coordinator->singleFlight(QStringLiteral("y"), step(QStringLiteral("y")));
    // Four steps of one second each, one after the other, need four seconds; ten leaves room. The
    // order shows that flights under different keys share one queue with plain operations.
    clock->advance(10);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("b"),
                                  QStringLiteral("y")}));
}

TEST(AccessDiagnostics, DisabledAcceptsEveryEvent) {
    const AccessDiagnostics diagnostics = AccessDiagnostics::disabled();
    // The member is called directly below, so an empty one has to stop the test here.
    ASSERT_TRUE(diagnostics.record);
    diagnostics.record(AccessDiagnosticEvent::operation(QStringLiteral("vantry.start")));
    diagnostics.record(AccessDiagnosticEvent::failure(QStringLiteral("changelog.load")));
    // Both events carry the same text, so only their kind can make them differ.
    EXPECT_NE(AccessDiagnosticEvent::operation(QStringLiteral("x")),
              AccessDiagnosticEvent::failure(QStringLiteral("x")));
    EXPECT_EQ(VantryPackage::name(), QStringLiteral("Vantry"));
}

} // namespace
