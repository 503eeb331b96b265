/*
 * Checks how a parent feature hosts an optional child: the child's actions travel inside the
 * parent's action type, reach the child's reducer only while its state is present, and reach the
 * parent's reducer either way. Starting the child runs a one-second effect that comes back as a
 * Tick, which shows whether removing the child ends its work. Both reducers write to one trace, so
 * the tests can compare the order of calls as well as the final state.
 */
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Reducer/IfLet.h"
#include "Reducer/ScopedStore.h"
#include "Reducer/Store.h"

using Concurrency::Task;
using Concurrency::TestClockScope;
using Reducer::Effect;
using Reducer::Send;

namespace {

// A child with a timer, shown and dismissed by its parent.
namespace Timer {

struct State {
    int ticks = 0;
    bool operator==(const State&) const = default;
};
struct Start {
    bool operator==(const Start&) const = default;
};
struct Tick {
    bool operator==(const Tick&) const = default;
};
using Action = std::variant<Start, Tick>;

} // namespace Timer

namespace Screen {

struct State {
    // Empty means the timer is not shown; presence alone decides whether its actions are handled.
    std::optional<Timer::State> timer;
    bool operator==(const State&) const = default;
};
struct Show {
    bool operator==(const Show&) const = default;
};
struct Dismiss {
    bool operator==(const Dismiss&) const = default;
};
using Action = std::variant<Show, Dismiss, Timer::Action>;

} // namespace Screen

// What each reducer saw, in order.
struct Trace {
    std::vector<std::string> calls;
};

// The returned reducer keeps a reference to `trace`, so the trace must be declared before the
// store and outlive it.
Reducer::Reduce<Screen::State, Screen::Action> screenFeature(Trace& trace) {
    auto timer = [&trace](Timer::State& state, const Timer::Action& action) -> Effect<Timer::Action> {
        if (std::holds_alternative<Timer::Start>(action)) {
            trace.calls.push_back("timer: start");
            // The lambda captures nothing and takes `send` by value, so the coroutine has all it
            // needs in its own frame after it suspends.
            return Effect<Timer::Action>::run([](Send<Timer::Action> send) -> Task<void> {
                co_await Concurrency::sleep(1);
                // Sent without asking whether the effect was cancelled: after a cancellation, Send
                // itself delivers nothing.
                send(Timer::Tick{});
            });
        }
        trace.calls.push_back("timer: tick");
        ++state.ticks;
        return Effect<Timer::Action>::none();
    };
    auto core = [&trace](Screen::State& state, const Screen::Action& action) -> Effect<Screen::Action> {
        if (std::holds_alternative<Screen::Show>(action)) {
            // Replaces any timer already present, so the ticks start again from 0.
            state.timer = Timer::State{};
        } else if (std::holds_alternative<Screen::Dismiss>(action)) {
            state.timer.reset();
        }
        // Recorded for every action that gets here, the child's included, so a "screen" with no
        // "timer" entry before it can also mean a dropped child action.
        trace.calls.push_back("screen");
        return Effect<Screen::Action>::none();
    };
    return Reducer::ifLet<Screen::Action, Timer::Action>(core, &Screen::State::timer, timer);
}

} // namespace

TEST(ChildFeature, AnActionForAPresentChildRunsTheChildFirstThenTheParent) {
    TestClockScope clock;
    Trace trace;
    Reducer::Store<Screen::State, Screen::Action> store({Timer::State{}}, screenFeature(trace));
    store.send(Timer::Action(Timer::Tick{}));
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"timer: tick", "screen"}));
    EXPECT_EQ(store.state().timer, Timer::State{1});
}

TEST(ChildFeature, AnActionForAnAbsentChildIsDropped) {
    TestClockScope clock;
    Platform::UnifiedLog::LogCapture log;
    Trace trace;
    Reducer::Store<Screen::State, Screen::Action> store({}, screenFeature(trace));
    store.send(Timer::Action(Timer::Tick{}));
    store.send(Timer::Action(Timer::Start{}));
    clock->advance(2);
    // Only the child's half is skipped; the parent still sees both actions. Start never reached
    // the timer's reducer, so no effect began and advancing the clock brings no tick.
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"screen", "screen"}));
    EXPECT_EQ(store.state(), Screen::State{});
    EXPECT_EQ(store.runningEffectCount(), 0);
#ifndef NDEBUG
    // One message for each of the two dropped actions, expected only in builds without NDEBUG.
    EXPECT_EQ(log.messages("Reducer").size(), 2);
#endif
}

// Whether the timer's tick arrives depends only on whether the child is still there.
TEST(ChildFeature, RemovingTheChildCancelsItsRunningEffect) {
    struct Case {
        bool dismissed;
        std::vector<std::string> calls;
    };
    // Show gives "screen" and Start gives "timer: start", "screen". If kept, the tick adds "timer:
    // tick", "screen"; if dismissed, Dismiss adds one last "screen" and no tick follows.
    const std::vector<Case> cases = {
        {false, {"screen", "timer: start", "screen", "timer: tick", "screen"}},
        {true, {"screen", "timer: start", "screen", "screen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dismissed ? "dismissed" : "kept");
        TestClockScope clock;
        Trace trace;
        Reducer::Store<Screen::State, Screen::Action> store({}, screenFeature(trace));
        store.send(Screen::Show{});
        store.send(Timer::Action(Timer::Start{}));
        // Halfway through the one-second sleep, so the effect is still waiting when Dismiss
        // arrives. The later advance to 2.5 goes well past the moment the tick would be due.
        clock->advance(0.5);
        if (c.dismissed) {
            store.send(Screen::Dismiss{});
        }
        clock->advance(2);
        EXPECT_EQ(trace.calls, c.calls);
        EXPECT_EQ(store.runningEffectCount(), 0);
    }
}

TEST(ChildFeature, AChildShownAgainAfterRemovalRunsNewEffects) {
    TestClockScope clock;
    Trace trace;
    Reducer::Store<Screen::State, Screen::Action> store({}, screenFeature(trace));
    store.send(Screen::Show{});
    store.send(Timer::Action(Timer::Start{}));
    store.send(Screen::Dismiss{});
    store.send(Screen::Show{});
    store.send(Timer::Action(Timer::Start{}));
    clock->advance(1);
    // Both timers started at the same time, so a surviving first effect would also tick the new
    // child and give 2.
    EXPECT_EQ(store.state().timer, Timer::State{1});
}

TEST(ChildFeature, AScopedStoreReadsAndSendsThroughItsParent) {
    TestClockScope clock;
    Trace trace;
    auto parent = std::make_shared<Reducer::Store<Screen::State, Screen::Action>>(
        Screen::State{Timer::State{}}, screenFeature(trace));
    // The two action types are spelled out, while the state types are deduced from the member
    // pointer. The parent argument takes no part in deduction, which lets a pointer to Store
    // convert to the interface pointer.
    const auto timer = Reducer::scope<Screen::Action, Timer::Action>(parent, &Screen::State::timer);
    int notified = 0;
    const auto subscription = timer->observe([&notified] { ++notified; });

    timer->send(Timer::Tick{});
    EXPECT_EQ(parent->state().timer, Timer::State{1});
    EXPECT_EQ(timer->state().ticks, 1);
    // Observers are registered with the parent, so one child action, reduced once there, notifies
    // once.
    EXPECT_EQ(notified, 1);

    // Gone from the parent: the last state stays readable and what is sent is dropped.
    parent->send(Screen::Dismiss{});
    timer->send(Timer::Tick{});
    // The scoped store copied the state with 1 tick when the parent notified it, and falls back to
    // that copy now that the parent's timer is empty.
    EXPECT_EQ(timer->state().ticks, 1);
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"timer: tick", "screen", "screen", "screen"}));
}
