/*
 * Checks how an AsyncChannel hands values between sending and receiving tasks under virtual time.
 * The two helper coroutines turn each side into a task whose result shows how its wait ended:
 * send() gives true for a delivered value, and receive() gives an empty optional when no value
 * will come. Tasks run at once up to their first wait, and the clock is then run so that woken
 * tasks can continue.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/AsyncChannel.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"

using namespace Concurrency;

namespace {

// The channel is taken by value, so the coroutine frame keeps its own copy across suspensions.
Task<std::vector<int>> collect(AsyncChannel<int> channel) {
    std::vector<int> values;
    while (auto value = co_await channel.receive()) {
        values.push_back(*value);
    }
    co_return values;
}

Task<bool> sendOne(AsyncChannel<int> channel, int value) {
    co_return co_await channel.send(value);
}

} // namespace

TEST(AsyncChannel, SendWaitsUntilAReceiverTakesTheValue) {
    TestClockScope clock;
    AsyncChannel<int> channel;
    auto sent = sendOne(channel, 1);
    clock->advance(10);
    EXPECT_FALSE(sent.isFinished()) << "no receiver yet";

    auto received =
        startTask([channel]() -> Task<std::optional<int>> { co_return co_await channel.receive(); });
    EXPECT_TRUE(received.isFinished()) << "a waiting sender hands over at once";
    EXPECT_EQ(received.value(), 1);
    // The receiver has its value already, but the sender resumes only when the clock runs.
    clock->runUntilIdle();
    EXPECT_TRUE(sent.value());
}

TEST(AsyncChannel, ReceiveWaitsForValuesInSendingOrderUntilFinished) {
    TestClockScope clock;
    AsyncChannel<int> channel;
    auto values = collect(channel);
    auto producer = startTask([channel]() -> Task<void> {
        for (int i = 1; i <= 3; ++i) {
            co_await sleep(1);
            co_await channel.send(i);
        }
        channel.finish();
    });
    // The sends fall at 1, 2 and 3 seconds, so after 2 seconds the collector still waits; the
    // third second brings the last value and the finish.
    clock->advance(2);
    EXPECT_FALSE(values.isFinished());
    clock->advance(1);
    EXPECT_TRUE(producer.isFinished());
    EXPECT_EQ(values.value(), (std::vector<int>{1, 2, 3}));
}

TEST(AsyncChannel, FinishReleasesWaitingSendersAndReceivers) {
    TestClockScope clock;
    AsyncChannel<int> senders;
    AsyncChannel<int> receivers;
    auto sent = sendOne(senders, 5);
    auto received = collect(receivers);
    senders.finish();
    receivers.finish();
    clock->runUntilIdle();
    EXPECT_FALSE(sent.value());
    EXPECT_TRUE(received.value().empty());
    EXPECT_FALSE(sendOne(senders, 6).value()) << "sending after finish returns at once";
}

TEST(AsyncChannel, CancellingAWaitingSideStopsItsWaitOnly) {
    TestClockScope clock;
    AsyncChannel<int> channel;
    auto cancelledSender = sendOne(channel, 1);
    auto laterSender = sendOne(channel, 2);
    // A cancelled wait ends with a false result and not with an exception, so value() can be read.
    cancelledSender.cancel();
    clock->runUntilIdle();
    EXPECT_FALSE(cancelledSender.value());

    auto receiver =
        startTask([channel]() -> Task<std::optional<int>> { co_return co_await channel.receive(); });
    EXPECT_EQ(receiver.value(), 2) << "the cancelled sender's value was withdrawn";
    clock->runUntilIdle();
    EXPECT_TRUE(laterSender.value());

    // Cancelling the receiver ends its loop with nothing collected, yet the channel stays open for
    // the tasks that follow.
    auto cancelledReceiver = collect(channel);
    cancelledReceiver.cancel();
    clock->runUntilIdle();
    EXPECT_TRUE(cancelledReceiver.value().empty());

    EXPECT_FALSE(channel.isFinished());
    auto next = collect(channel);
    auto last = sendOne(channel, 3);
    // The value 3 was handed to the waiting collector before the finish, so it still arrives and
    // the send counts as delivered.
    channel.finish();
    clock->runUntilIdle();
    EXPECT_EQ(next.value(), std::vector<int>{3});
    EXPECT_TRUE(last.value());
}
