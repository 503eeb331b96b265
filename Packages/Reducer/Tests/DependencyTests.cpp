/*
 * Checks which client a dependency key yields in each context, under one store's override and
 * outside a store. A Faults collector is opened before the code under test, so the tests can also
 * say how many faults a read or call may cause. Where effects or tasks run, a test clock is opened
 * first and a pause ends when the test advances it. The greet reducer makes both reads visible in
 * state: one is stored at once, the other returns through the effect as a second action.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Reducer/Dependency.h"
#include "Reducer/Fault.h"
#include "Reducer/Store.h"
#include "Reducer/Tests/GreetingClient.h"
#include "Reducer/Unimplemented.h"

using Concurrency::TestClockScope;
using Reducer::DependencyContext;
using Reducer::DependencyValues;
using Reducer::Effect;

namespace {

// Collects faults for the test's lifetime.
struct Faults {
    std::vector<std::string> messages;
    // The reporter captures this, so the object has to stay where it was built. Declared after
    // messages, the scope ends before the vector it writes to is destroyed.
    Reducer::FaultReporterScope scope{
        [this](const std::string& message, std::source_location) { messages.push_back(message); }};
};

struct Greeted {
    std::string now;
    std::string fromEffect;
    bool operator==(const Greeted&) const = default;
};
struct GreetAction {
    std::string kind;
};

// "greet" reads the greeting in the reducer, and again in an effect before its first suspension; the
// effect sends what it read as the next action's kind once its pause is over.
Effect<GreetAction> greet(Greeted& state, const GreetAction& action) {
    // Any other kind is the effect's answer coming back: after "greet", an action of kind "live"
    // sets fromEffect to "live" and starts nothing more.
    if (action.kind != "greet") {
        state.fromEffect = action.kind;
        return Effect<GreetAction>::none();
    }
    state.now = Reducer::dependency<GreetingKey>().greeting();
    return Effect<GreetAction>::run([](Reducer::Send<GreetAction> send) -> Concurrency::Task<void> {
        const auto client = Reducer::dependency<GreetingKey>();
        co_await Concurrency::sleep(1);
        send({client.greeting()});
    });
}

} // namespace

TEST(Dependency, EachContextStartsFromItsOwnForm) {
    struct Case {
        DependencyContext context;
        std::string greeting;
        std::string plainGreeting;
    };
    // PlainGreetingKey has no preview form, so its preview row expects the live one. The empty
    // greeting in the test row is the default string that an unimplemented operation returns.
    const std::vector<Case> cases = {
        {DependencyContext::live, "live", "plain live"},
        {DependencyContext::preview, "preview", "plain live"},
        {DependencyContext::test, "", "plain test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.context));
        Faults faults;
        const DependencyValues values(c.context);
        EXPECT_EQ(values.get<GreetingKey>().greeting(), c.greeting);
        EXPECT_EQ(values.get<PlainGreetingKey>().greeting(), c.plainGreeting);
        // Only the unimplemented test form complains.
        EXPECT_EQ(faults.messages.size(), c.context == DependencyContext::test ? 1U : 0U);
    }
}

TEST(Dependency, AnOverrideHoldsForItsStoreOnly) {
    TestClockScope clock;
    Faults faults;
    Reducer::Store<Greeted, GreetAction> overridden(
        Greeted{}, greet, Reducer::withDependencies([](DependencyValues& values) {
            values.set<GreetingKey>({[] { return std::string("overridden"); }});
        }));
    Reducer::Store<Greeted, GreetAction> live(Greeted{}, greet);
    overridden.send({"greet"});
    live.send({"greet"});
    // Both effects pause for one second on the same clock, so this one step finishes both, and
    // neither may pick up the other store's client.
    clock->advance(1);
    EXPECT_EQ(overridden.state(), (Greeted{"overridden", "overridden"}));
    EXPECT_EQ(live.state(), (Greeted{"live", "live"}));
    EXPECT_EQ(faults.messages, std::vector<std::string>{});
}

TEST(Dependency, AnUnimplementedAsyncOperationIsReportedAndEndsWithADefault) {
    TestClockScope clock;
    Faults faults;
    const auto fetch = Reducer::unimplemented<Concurrency::Task<int>(int)>("Client.fetch");
    auto task =
        Concurrency::startTask([&fetch]() -> Concurrency::Task<int> { co_return co_await fetch(5) + 1; });
    clock->runUntilIdle();
    ASSERT_TRUE(task.isFinished());
    // The unimplemented fetch yields 0, and the caller then adds 1, so 1 shows that the awaiting
    // coroutine carried on after the fault.
    EXPECT_EQ(task.value(), 1);
    EXPECT_EQ(faults.messages,
              std::vector<std::string>{"Unimplemented: Client.fetch was called without an override"});
}

TEST(Dependency, AReadOutsideAStoreIsReportedAndGetsTheLiveValue) {
    Faults faults;
    EXPECT_EQ(Reducer::dependency<GreetingKey>().greeting(), "live");
    // Stops the test here if nothing was reported, since front() needs a message.
    ASSERT_EQ(faults.messages.size(), 1U);
    EXPECT_NE(faults.messages.front().find("outside a store"), std::string::npos);
}
