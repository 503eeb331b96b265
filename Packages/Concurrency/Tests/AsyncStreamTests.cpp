/*
 * Checks which elements an AsyncStream keeps, what yield() reports, and when the termination hook
 * is called. Elements enter through the continuation, and the drain() task collects them until
 * next() gives an empty optional. Consumers that start before the first yield test direct
 * delivery, while one that starts after finish() shows what the buffer kept. The clock is run
 * wherever a woken consumer has to take its next step.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/AsyncStream.h"
#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"

using namespace Concurrency;

namespace {

Task<std::vector<int>> drain(AsyncStream<int> stream) {
    std::vector<int> elements;
    while (auto element = co_await stream.next()) {
        elements.push_back(*element);
    }
    co_return elements;
}

} // namespace

TEST(AsyncStream, BufferingPoliciesKeepTheRightElements) {
    struct Case {
        const char* name;
        StreamBuffering buffering;
        std::vector<YieldResult> results;
        std::vector<int> kept;
    };
    using enum YieldResult;
    // Dropped means that some element was lost, not necessarily the one just yielded. With room
    // for two, 1 and 2 fit, 3 pushes out 1 and 4 pushes out 2, so both later yields report Dropped
    // although 3 and 4 are kept.
    const Case cases[] = {
        {"unbounded", StreamBuffering::unbounded(), {Enqueued, Enqueued, Enqueued, Enqueued}, {1, 2, 3, 4}},
        {"newest 2", StreamBuffering::bufferingNewest(2), {Enqueued, Enqueued, Dropped, Dropped}, {3, 4}},
        {"newest 0", StreamBuffering::bufferingNewest(0), {Dropped, Dropped, Dropped, Dropped}, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        TestClockScope clock;
        auto [stream, continuation] = AsyncStream<int>::make(item.buffering);
        std::vector<YieldResult> results;
        for (int i = 1; i <= 4; ++i) {
            results.push_back(continuation.yield(i));
        }
        continuation.finish();
        EXPECT_EQ(continuation.yield(5), Terminated);
        // The consumer starts only after the stream has finished, so it sees just what was
        // buffered and then the end.
        auto elements = drain(stream);
        clock->runUntilIdle();
        EXPECT_EQ(results, item.results);
        EXPECT_EQ(elements.value(), item.kept);
    }
}

TEST(AsyncStream, AWaitingConsumerGetsEachElementEvenWithoutBuffer) {
    TestClockScope clock;
    auto [stream, continuation] = AsyncStream<int>::make(StreamBuffering::bufferingNewest(0));
    auto elements = drain(stream);
    EXPECT_EQ(continuation.yield(1), YieldResult::Enqueued);
    // This turn lets the consumer take 1 and wait again; with no buffer, the next yield needs a
    // consumer already waiting.
    clock->runUntilIdle();
    EXPECT_EQ(continuation.yield(2), YieldResult::Enqueued);
    // Finishing right after the yield does not lose 2, which was already handed to the waiting
    // consumer.
    continuation.finish();
    clock->runUntilIdle();
    EXPECT_EQ(elements.value(), (std::vector<int>{1, 2}));
}

TEST(AsyncStream, TheTerminationHookRunsOnceWithTheReason) {
    enum class End { Finish, DropProducer, CancelConsumer };
    struct Case {
        const char* name;
        End end;
        StreamTermination expected;
    };
    const Case cases[] = {
        {"finished", End::Finish, StreamTermination::Finished},
        {"producer dropped", End::DropProducer, StreamTermination::Finished},
        {"waiting consumer cancelled", End::CancelConsumer, StreamTermination::Cancelled},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        TestClockScope clock;
        auto [stream, continuation] = AsyncStream<int>::make();
        // The optional lets one case destroy the producer early while the others go on using it.
        std::optional<AsyncStream<int>::Continuation> producer(std::move(continuation));
        std::vector<StreamTermination> calls;
        producer->onTermination([&calls](StreamTermination reason) { calls.push_back(reason); });
        // The stream moves into the task, leaving the consumer side with the coroutine alone.
        auto consumer = drain(std::move(stream));
        producer->yield(1);
        // The consumer takes 1 and waits again, so each ending meets a waiting consumer.
        clock->runUntilIdle();
        switch (item.end) {
        case End::Finish:
            producer->finish();
            break;
        case End::DropProducer:
            producer.reset();
            break;
        case End::CancelConsumer:
            consumer.cancel();
            break;
        }
        clock->runUntilIdle();
        // A second finish after the stream has ended must not call the hook again, so the expected
        // list has one entry in each case.
        if (producer) {
            producer->finish();
            EXPECT_EQ(producer->yield(2), YieldResult::Terminated);
        }
        EXPECT_EQ(calls, std::vector<StreamTermination>{item.expected});
        ASSERT_TRUE(consumer.isFinished());
        // Even the cancelled consumer returns normally with what it had collected, here the single
        // 1.
        EXPECT_EQ(consumer.value(), std::vector<int>{1});
    }
}

TEST(AsyncStream, DroppingTheConsumerEndsTheStreamAsCancelled) {
    TestClockScope clock;
    auto [stream, continuation] = AsyncStream<int>::make();
    std::vector<StreamTermination> calls;
    continuation.onTermination([&calls](StreamTermination reason) { calls.push_back(reason); });
    { auto consumer = std::move(stream); }
    // No clock run is needed: destroying the stream calls the hook at once.
    EXPECT_EQ(calls, std::vector<StreamTermination>{StreamTermination::Cancelled});
    EXPECT_EQ(continuation.yield(1), YieldResult::Terminated);
}
