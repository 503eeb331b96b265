/*
 * Checks what subscribers of a broadcaster receive: how much is kept for a slow reader, from which
 * moment events count, and when a stopped subscriber goes away. Events are sent directly, while
 * reading happens in coroutines that advance when the clock runs until idle. A test therefore has
 * to run the clock before it looks at a reader's result or expects a removal.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Vantry/Vantry/EventBroadcaster.h"

using namespace Concurrency;

namespace {

// Reads `count` events, or fewer when the stream ends first.
Task<std::vector<int>> take(AsyncStream<int> stream, int count) {
    std::vector<int> events;
    while (static_cast<int>(events.size()) < count) {
        // Suspends while nothing is buffered, so a reader that asks for more events than were sent
        // stays unfinished until another one comes or its stream ends.
        const std::optional<int> event = co_await stream.next();
        if (!event) {
            break;
        }
        events.push_back(*event);
    }
    co_return events;
}

// Both ends are included: range(9, 41) has 33 values.
std::vector<int> range(int first, int last) {
    std::vector<int> values;
    for (int value = first; value <= last; ++value) {
        values.push_back(value);
    }
    return values;
}

TEST(EventBroadcaster, ASubscriberThatDoesNotReadKeepsTheNewest32) {
    TestClockScope clock;
    EventBroadcaster<int> broadcaster;
    auto stream = broadcaster.makeStream();
    // Forty events go into room for 32, so 1 to 8 are lost and 9 to 40 remain. Asking for 33 then
    // leaves the reader one short, and event 41 completes it with 9 to 41.
    for (int event = 1; event <= 40; ++event) {
        broadcaster.broadcast(event);
    }

    auto reading = take(stream, 33);
    clock->runUntilIdle();
    EXPECT_FALSE(reading.isFinished()) << "only 32 events were kept";
    broadcaster.broadcast(41);
    clock->runUntilIdle();
    ASSERT_TRUE(reading.isFinished());
    EXPECT_EQ(reading.value(), range(9, 41));
}

TEST(EventBroadcaster, AnUnboundedSubscriberKeepsEveryEvent) {
    TestClockScope clock;
    EventBroadcaster<int> broadcaster(StreamBuffering::unbounded());
    auto stream = broadcaster.makeStream();
    for (int event = 1; event <= 100; ++event) {
        broadcaster.broadcast(event);
    }
    auto reading = take(stream, 100);
    clock->runUntilIdle();
    ASSERT_TRUE(reading.isFinished());
    EXPECT_EQ(reading.value(), range(1, 100));
}

TEST(EventBroadcaster, SubscribersReceiveOnlyWhatIsBroadcastAfterTheySubscribed) {
    TestClockScope clock;
    EventBroadcaster<int> broadcaster;
    // Sent while nobody subscribes, so it must show up in neither result.
    broadcaster.broadcast(0);
    auto first = broadcaster.makeStream();
    broadcaster.broadcast(1);
    auto second = broadcaster.makeStream();
    broadcaster.broadcast(2);
    broadcaster.broadcast(3);

    auto firstReading = take(first, 3);
    auto secondReading = take(second, 2);
    clock->runUntilIdle();
    EXPECT_EQ(firstReading.value(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(secondReading.value(), (std::vector<int>{2, 3}));
}

TEST(EventBroadcaster, AStoppedReaderIsRemovedInALaterTurnAndTheOthersGoOn) {
    TestClockScope clock;
    auto owner = std::make_unique<EventBroadcaster<int>>();
    EventBroadcaster<int>& broadcaster = *owner;
    EXPECT_EQ(broadcaster.subscriberCount(), 0);
    broadcaster.broadcast(0);

    auto staying = broadcaster.makeStream();
    auto stopping = std::make_optional(broadcaster.makeStream());
    auto dropped = std::make_optional(broadcaster.makeStream());
    // The reader holds its own copy of the stream, so the reset below does not end this
    // subscription and the count stays at three.
    auto stoppingReader = take(*stopping, 10);
    stopping.reset();
    EXPECT_EQ(broadcaster.subscriberCount(), 3);

    // Two ways of stopping at once: a cancelled reader and a stream dropped without ever being
    // read. Neither changes the count at once; one run of the clock then takes it from three to
    // one.
    stoppingReader.cancel();
    dropped.reset();
    EXPECT_EQ(broadcaster.subscriberCount(), 3) << "removal waits for a main-thread turn";
    clock->runUntilIdle();
    EXPECT_EQ(broadcaster.subscriberCount(), 1);

    broadcaster.broadcast(7);
    auto stayingReader = take(staying, 1);
    clock->runUntilIdle();
    EXPECT_EQ(stayingReader.value(), (std::vector<int>{7}));
    // The cancelled reader got no event, and its task still finishes with an empty list and not
    // with an error.
    EXPECT_EQ(stoppingReader.value(), (std::vector<int>{}));

    // The removal only holds the broadcaster weakly: gone by then, nothing is touched.
    auto late = std::make_optional(broadcaster.makeStream());
    late.reset();
    // Destroys the broadcaster while the removal of the late stream is still waiting for its turn.
    // The reference taken at the top of the test dangles from here on and must not be used again.
    owner.reset();
    clock->runUntilIdle();
    EXPECT_EQ(stayingReader.value(), (std::vector<int>{7}));
}

} // namespace
