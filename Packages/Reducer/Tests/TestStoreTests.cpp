/*
 * Tests the test store itself by driving a counter reducer and looking at the failures the store
 * reports. A Failures handler collects them in place of the default reporting. The store lives in
 * an inner block because leftover effects and unasserted actions are reported at its end, so the
 * messages are complete only once the block has closed. The last test passes no handler and
 * expects the failure to arrive through GoogleTest.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Reducer/Testing/TestStore.h"
#include "Reducer/Tests/Counter.h"

using Concurrency::TestClockScope;
using CounterStore = Reducer::TestStore<Counter::State, Counter::Action>;
using namespace Counter;

namespace {

// Collects a test store's failures instead of failing this test.
struct Failures {
    std::vector<std::string> messages;
    Reducer::FailureHandler handler() {
        // The handler points back at this object, so Failures has to be declared before the store
        // that uses it.
        return [this](const std::string& message, std::source_location) { messages.push_back(message); };
    }
};

// Kept in one function so that the store is both created and destroyed inside the statement that
// GoogleTest watches for a failure.
void sendWithoutAssertingTheChange() {
    TestClockScope clock;
    CounterStore store(State{}, reduce);
    store.send(Increment{});
}

} // namespace

TEST(TestStore, PassesWhenEveryChangeAndEveryActionIsAsserted) {
    TestClockScope clock;
    Failures failures;
    {
        CounterStore store(State{}, reduce, {}, failures.handler());
        store.send(Increment{}, [](State& state) { state.count = 1; });
        // Sending without a closure asserts that the state stays as it was.
        store.send(StartTimer{});
        clock->advance(1);
        // The count goes from 1 to 11 when the timer fires, then to 12 with the delayed increment,
        // which arrives without another clock step.
        store.receive(TimerFired{}, [](State& state) { state.count = 11; });
        store.send(IncrementLater{});
        store.receive(Increment{}, [](State& state) { state.count = 12; });
        // Finishing explicitly and then leaving the block must not report anything either.
        store.finish();
    }
    EXPECT_EQ(failures.messages, std::vector<std::string>{});
}

// Each case makes one deliberate mistake and must produce exactly one failure that names it.
TEST(TestStore, FailsOnEachMistake) {
    struct Case {
        const char* name;
        std::function<void(CounterStore&, Concurrency::TestClock&)> steps;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a state change left unasserted", [](CounterStore& store, auto&) { store.send(Increment{}); },
         "differs from the expected one"},
        {"a change asserted that did not happen",
         [](CounterStore& store, auto&) { store.send(Increment{}, [](State& state) { state.count = 2; }); },
         "differs from the expected one"},
        {"an action expected that never arrived",
         [](CounterStore& store, Concurrency::TestClock& clock) {
             store.send(StartTimer{});
             clock.advance(0.5);
             // Only half a second has passed, so nothing has arrived and this is the mistake. The
             // second receive, at one second, takes the real action, so that the end of the store
             // adds no further failure.
             store.receive(TimerFired{}, [](State& state) { state.count = 10; });
             clock.advance(0.5);
             store.receive(TimerFired{}, [](State& state) { state.count = 10; });
         },
         "no action was received"},
        {"another action received than expected",
         [](CounterStore& store, auto&) {
             store.send(IncrementLater{});
             // The asserted count of 1 fits the Increment that really arrives, which leaves the
             // wrong action as the only thing to report.
             store.receive(TimerFired{}, [](State& state) { state.count = 1; });
         },
         "but expected"},
        {"an effect still running at the end", [](CounterStore& store, auto&) { store.send(StartTimer{}); },
         "1 effect(s) still running at the end"},
        {"a received action never asserted", [](CounterStore& store, auto&) { store.send(IncrementLater{}); },
         "were not asserted"},
        {"sending before asserting what was received",
         [](CounterStore& store, auto&) {
             store.send(IncrementLater{});
             // The counts 1 and 2 fit the order in which these steps are asserted, so only the
             // early send is reported.
             store.send(Increment{}, [](State& state) { state.count = 1; });
             store.receive(Increment{}, [](State& state) { state.count = 2; });
         },
         "must be asserted before sending"},
        {"a dependency used without an override", [](CounterStore& store, auto&) { store.send(Greet{}); },
         "Unimplemented: GreetingClient.greeting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestClockScope clock;
        Failures failures;
        {
            // No overrides are given, so the Greet case reaches the test form of the greeting
            // client.
            CounterStore store(State{}, reduce, {}, failures.handler());
            c.steps(store, clock.clock());
        }
        // Exactly one, so a mistake that sets off a second report also fails; the check guards
        // front() as well.
        ASSERT_EQ(failures.messages.size(), 1U) << ::testing::PrintToString(failures.messages);
        EXPECT_NE(failures.messages.front().find(c.expected), std::string::npos) << failures.messages.front();
    }
}

TEST(TestStore, AnOverriddenDependencyIsUsedWithoutFailure) {
    TestClockScope clock;
    Failures failures;
    {
        CounterStore store(
            State{}, reduce,
            [](Reducer::DependencyValues& values) {
                values.set<GreetingKey>({[] { return std::string("hello"); }});
            },
            failures.handler());
        store.send(Greet{}, [](State& state) { state.greeting = "hello"; });
    }
    EXPECT_EQ(failures.messages, std::vector<std::string>{});
}

TEST(TestStore, ReportsThroughGoogleTestByDefault) {
    // The macro passes only if the statement produces exactly one nonfatal failure containing this
    // text.
    EXPECT_NONFATAL_FAILURE(sendWithoutAssertingTheChange(), "differs from the expected one");
}
