/*
 * Runs effects through a store and checks which actions reach the reducer, in what order and when.
 * The shared reducer logs an action before it chooses an effect, so the log holds both what the
 * test sent and what effects sent back. Tests that need another effect bring their own reducer.
 * The test clock is opened before the store, and pauses run on it, so a test can look at the state
 * halfway through a pause.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Reducer/Effect.h"
#include "Reducer/Fault.h"
#include "Reducer/Store.h"

using Concurrency::Task;
using Concurrency::TestClockScope;
using Reducer::Effect;
using Reducer::Send;

namespace {

// One action type for every case: a name and a number.
struct Act {
    std::string name;
    int value = 0;
    bool operator==(const Act&) const = default;
};

struct Log {
    std::vector<std::string> entries;
    bool operator==(const Log&) const = default;
};

using LogStore = Reducer::Store<Log, Act>;

// Pauses, then sends `result` with the value, without looking at cancellation: only the send handle
// keeps a cancelled effect quiet.
Effect<Act> pauseThenSend(double seconds, Act result) {
    return Effect<Act>::run([seconds, result](Send<Act> send) -> Task<void> {
        co_await Concurrency::sleep(seconds);
        send(result);
    });
}

Effect<Act> reduce(Log& log, const Act& action) {
    // A zero value is left out of the entry: {"load", 7} logs "load7", while {"start"} logs just
    // "start".
    log.entries.push_back(action.name + (action.value ? std::to_string(action.value) : std::string()));
    if (action.name == "start") {
        return Effect<Act>::merge(Effect<Act>::send({"a"}), Effect<Act>::send({"b"}),
                                  Effect<Act>::send({"c"}));
    }
    // The follow-up shows where an action lands when it is sent while "b" and "c" are already
    // waiting.
    if (action.name == "a") {
        return Effect<Act>::send({"a-follow-up"});
    }
    if (action.name == "search") {
        // The second argument makes a new search cancel the one still running under the same id.
        // "load" leaves it out, so several loads can run side by side under one id.
        return pauseThenSend(1, {"result", action.value}).cancellable("search", true);
    }
    if (action.name == "load") {
        return pauseThenSend(1, {"loaded", action.value}).cancellable("load");
    }
    if (action.name == "stop") {
        return Effect<Act>::cancel("load");
    }
    return Effect<Act>::none();
}

} // namespace

TEST(Effect, ActionsSentWhileReducingWaitAndAreReducedInOrder) {
    TestClockScope clock;
    LogStore store(Log{}, reduce);
    store.send({"start"});
    // Reducing "start" queues a, b and c. Reducing "a" then adds its follow-up behind b and c, so
    // it comes last.
    EXPECT_EQ(store.state().entries, (std::vector<std::string>{"start", "a", "b", "c", "a-follow-up"}));
}

TEST(Effect, RunDeliversItsActionWhenItsWorkEnds) {
    TestClockScope clock;
    LogStore store(Log{}, reduce);
    store.send({"load", 7});
    clock->advance(0.5);
    EXPECT_EQ(store.state().entries, (std::vector<std::string>{"load7"}));
    clock->advance(0.5);
    EXPECT_EQ(store.state().entries, (std::vector<std::string>{"load7", "loaded7"}));
    // A finished effect no longer counts as running.
    EXPECT_EQ(store.runningEffectCount(), 0);
}

TEST(Effect, CancelledByIdDeliversNothing) {
    TestClockScope clock;
    LogStore store(Log{}, reduce);
    store.send({"load", 1});
    store.send({"load", 2});
    // Both loads are due at one second and share an id, so a single "stop" at half a second has to
    // end both of them.
    clock->advance(0.5);
    store.send({"stop"});
    clock->advance(5);
    EXPECT_EQ(store.state().entries, (std::vector<std::string>{"load1", "load2", "stop"}));
    EXPECT_EQ(store.runningEffectCount(), 0);
}

TEST(Effect, CancellingAnotherIdLeavesTheEffectRunning) {
    TestClockScope clock;
    LogStore store(Log{}, [](Log& log, const Act& action) {
        // The shared reducer runs first so that "stop-other" is logged too; only its effect is
        // then replaced.
        auto effect = reduce(log, action);
        return action.name == "stop-other" ? Effect<Act>::cancel("other") : effect;
    });
    store.send({"load", 1});
    store.send({"stop-other"});
    clock->advance(1);
    EXPECT_EQ(store.state().entries, (std::vector<std::string>{"load1", "stop-other", "loaded1"}));
}

TEST(Effect, CancelInFlightKeepsOnlyTheNewest) {
    TestClockScope clock;
    LogStore store(Log{}, reduce);
    // The searches start at 0, 0.4 and 0.8 seconds and would deliver at 1, 1.4 and 1.8. Each is
    // replaced before it is due, which leaves only the third.
    store.send({"search", 1});
    clock->advance(0.4);
    store.send({"search", 2});
    clock->advance(0.4);
    store.send({"search", 3});
    clock->advance(5);
    EXPECT_EQ(store.state().entries, (std::vector<std::string>{"search1", "search2", "search3", "result3"}));
}

TEST(Effect, AMappedEffectDeliversWrappedActions) {
    TestClockScope clock;
    struct Wrapped {
        Act inner;
        bool operator==(const Wrapped&) const = default;
    };
    // One part sends at once and the other after a pause, so the mapping is checked for both kinds
    // of delivery.
    const auto inner = Effect<Act>::merge(Effect<Act>::send({"now"}), pauseThenSend(1, {"later"}));
    std::vector<std::string> seen;
    Reducer::Store<Log, Wrapped> store(Log{}, [&seen, inner](Log&, const Wrapped& action) {
        seen.push_back(action.inner.name);
        // Only "go" starts the effect; the wrapped actions it delivers come back through this
        // reducer and must not start it again.
        return action.inner.name == "go" ? inner.map<Wrapped>([](Act act) { return Wrapped{std::move(act)}; })
                                         : Effect<Wrapped>::none();
    });
    store.send({{"go"}});
    clock->advance(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"go", "now", "later"}));
}

TEST(Effect, DestroyingTheStoreEndsItsEffectsWhereTheyWait) {
    TestClockScope clock;
    // Shared between the test and the coroutine, so the count can still be read after the store is
    // gone.
    auto linesAfterThePause = std::make_shared<int>(0);
    auto store = std::make_unique<LogStore>(Log{}, [linesAfterThePause](Log&, const Act&) {
        return Effect<Act>::run([linesAfterThePause](Send<Act> send) -> Task<void> {
            co_await Concurrency::sleep(1);
            ++*linesAfterThePause;
            send({"late"});
        });
    });
    store->send({"go"});
    // The effect is waiting in its sleep at this point. Advancing past its one second would raise
    // the count if the coroutine were still resumed.
    store.reset();
    clock->advance(2);
    EXPECT_EQ(*linesAfterThePause, 0);
}

TEST(Effect, AnEffectThatFailsIsReported) {
    TestClockScope clock;
    std::vector<std::string> faults;
    // Declared before the store, so the reporter is still in place while the store is being
    // destroyed.
    Reducer::FaultReporterScope reporter(
        [&faults](const std::string& message, std::source_location) { faults.push_back(message); });
    LogStore store(Log{}, [](Log&, const Act&) {
        return Effect<Act>::run([](Send<Act>) -> Task<void> {
            co_await Concurrency::sleep(1);
            throw std::runtime_error("disk gone");
        });
    });
    store.send({"go"});
    clock->advance(1);
    ASSERT_EQ(faults.size(), 1U);
    EXPECT_NE(faults.front().find("disk gone"), std::string::npos);
    // An effect that ended by throwing is removed from the running count just like one that
    // completed.
    EXPECT_EQ(store.runningEffectCount(), 0);
}
