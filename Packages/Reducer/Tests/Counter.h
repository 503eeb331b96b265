/*
 * Gives a test store one example of each way a reducer can respond: a direct change, a delayed
 * action, an immediate follow-up and a dependency lookup. StartTimer and IncrementLater leave the
 * state as it is; the change comes when the TimerFired or Increment they lead to is reduced in
 * turn. State and actions compare by value, which the test store relies on to match them with what
 * a test expects.
 */
#pragma once

#include <ostream>
#include <string>
#include <variant>

#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Reducer/Dependency.h"
#include "Reducer/Effect.h"
#include "Reducer/Tests/GreetingClient.h"

// A small feature for the test store: a count, a timer that adds ten, an immediate follow-up action,
// and a greeting read from a dependency.
namespace Counter {

struct State {
    int count = 0;
    std::string greeting;
    bool operator==(const State&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const State& state) {
    return out << "{count: " << state.count << ", greeting: \"" << state.greeting << "\"}";
}

struct Increment {
    bool operator==(const Increment&) const = default;
};
struct StartTimer {
    bool operator==(const StartTimer&) const = default;
};
struct TimerFired {
    bool operator==(const TimerFired&) const = default;
};
struct IncrementLater {
    bool operator==(const IncrementLater&) const = default;
};
struct Greet {
    bool operator==(const Greet&) const = default;
};
using Action = std::variant<Increment, StartTimer, TimerFired, IncrementLater, Greet>;

inline Reducer::Effect<Action> reduce(State& state, const Action& action) {
    using Effect = Reducer::Effect<Action>;
    if (std::holds_alternative<Increment>(action)) {
        ++state.count;
    } else if (std::holds_alternative<StartTimer>(action)) {
        return Effect::run([](Reducer::Send<Action> send) -> Concurrency::Task<void> {
            co_await Concurrency::sleep(1);
            // Checked after the wait, since the effect may have been cancelled during it.
            if (!Concurrency::isCancelled()) {
                send(TimerFired{});
            }
        });
    } else if (std::holds_alternative<TimerFired>(action)) {
        state.count += 10;
    } else if (std::holds_alternative<IncrementLater>(action)) {
        return Effect::send(Increment{});
    } else if (std::holds_alternative<Greet>(action)) {
        // Looked up during the reducer call itself, while the store's DependencyScope is in place.
        state.greeting = Reducer::dependency<GreetingKey>().greeting();
    }
    return Effect::none();
}

} // namespace Counter
