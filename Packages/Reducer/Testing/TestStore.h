#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Concurrency/Clock.h"
#include "Concurrency/Testing/TestClock.h"
#include "Reducer/Dependency.h"
#include "Reducer/EffectRunner.h"
#include "Reducer/Fault.h"
#include "Reducer/Reduce.h"
#include "Reducer/Testing/TestFailure.h"

namespace Reducer {

// An exhaustive store for tests, on the TestClock of a Concurrency::TestClockScope the test sets up
// first. Every state change must be asserted: send() and receive() take the expected change as a
// mutation of the state before the action, and fail when the state after it differs. Actions from
// effects are not reduced on their own: each must be asserted, in order, with receive(). At finish()
// (or destruction), an action received but not asserted or an effect still running fails the test.
// Dependencies start from their test values; faults (an unimplemented dependency called, an effect
// failing) fail the test too.
template <class State, class Action>
class TestStore {
public:
    using Mutation = std::function<void(State&)>;

    TestStore(State initial, Reduce<State, Action> reducer,
              const std::function<void(DependencyValues&)>& prepareDependencies = {},
              FailureHandler onFailure = {})
        : m_state(std::move(initial))
        , m_reducer(std::move(reducer))
        , m_dependencies(withDependencies(prepareDependencies, DependencyContext::test))
        , m_onFailure(onFailure ? std::move(onFailure) : failInGoogleTest)
        , m_faults(
              [this](const std::string& message, std::source_location location) { fail(message, location); })
        , m_effects(std::make_unique<detail::EffectRunner<Action>>(
              [this](Action action) { m_received.push_back(std::move(action)); })) {}

    ~TestStore() {
        if (!m_finished) {
            finish();
        }
        m_effects.reset();
    }

    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    const State& state() const { return m_state; }

    // Sends an action as a view would; `expected` makes the expected change to the state before it.
    void send(Action action, Mutation expected = {},
              std::source_location location = std::source_location::current()) {
        if (!m_received.empty()) {
            fail(std::to_string(m_received.size()) +
                     " received action(s) must be asserted before sending another;"
                     " the first is " +
                     describe(m_received.front()),
                 location);
        }
        reduce(action, expected, location, "sending " + describe(action));
    }

    // Runs what is due now on the clock, then expects `action` to be the next one an effect delivered.
    // Another action is reported and still reduced, so the test goes on from the real state.
    void receive(Action action, Mutation expected = {},
                 std::source_location location = std::source_location::current()) {
        runUntilIdle(location);
        if (m_received.empty()) {
            fail("Expected to receive " + describe(action) + ", but no action was received", location);
            return;
        }
        Action next = std::move(m_received.front());
        m_received.pop_front();
        if (!(next == action)) {
            fail("Received " + describe(next) + ", but expected " + describe(action), location);
        }
        reduce(next, expected, location, "receiving " + describe(next));
    }

    // Runs what is due now; every received action must have been asserted and every effect ended.
    void finish(std::source_location location = std::source_location::current()) {
        m_finished = true;
        runUntilIdle(location);
        if (!m_received.empty()) {
            fail(std::to_string(m_received.size()) + " received action(s) were not asserted; the first is " +
                     describe(m_received.front()),
                 location);
        }
        if (const int running = m_effects->runningCount(); running > 0) {
            fail(std::to_string(running) + " effect(s) still running at the end", location);
        }
    }

    // Received actions not asserted yet.
    int receivedCount() const { return static_cast<int>(m_received.size()); }
    int runningEffectCount() const { return m_effects->runningCount(); }

private:
    template <class T>
    static std::string describe(const T& value) {
        return ::testing::PrintToString(value);
    }

    void fail(const std::string& message, std::source_location location) { m_onFailure(message, location); }

    void runUntilIdle(std::source_location location) {
        if (auto* clock = dynamic_cast<Concurrency::TestClock*>(Concurrency::currentClock().get())) {
            clock->runUntilIdle();
        } else {
            fail("A test store runs on a TestClock: set up a Concurrency::TestClockScope first", location);
        }
    }

    void reduce(const Action& action, const Mutation& expected, std::source_location location,
                const std::string& what) {
        State expectedState = m_state;
        if (expected) {
            expected(expectedState);
        }
        {
            DependencyScope scope(m_dependencies);
            m_effects->start(m_reducer(m_state, action));
        }
        if (!(m_state == expectedState)) {
            fail("The state after " + what + " differs from the expected one.\n  expected: " +
                     describe(expectedState) + "\n  actual:   " + describe(m_state),
                 location);
        }
    }

    State m_state;
    Reduce<State, Action> m_reducer;
    DependencyValues m_dependencies;
    FailureHandler m_onFailure;
    FaultReporterScope m_faults;
    std::deque<Action> m_received;
    bool m_finished = false;
    std::unique_ptr<detail::EffectRunner<Action>> m_effects;
};

} // namespace Reducer
