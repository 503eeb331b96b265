#pragma once

#include <coroutine>
#include <memory>
#include <optional>

#include "ApplicationMonitoring/WorkspaceApplicationEvent.h"
#include "Concurrency/AsyncChannel.h"

// The read side of a rendezvous channel of workspace events, for its single consumer:
// `while (auto event = co_await stream.next()) { ... }`. It asks the channel for an event only when
// the consumer asks, and keeps nothing in between. It also knows whether a consumer is reading, so the
// sender can skip a hand-over nobody would ever take.
class WorkspaceEventStream {
    struct ConsumerState {
        bool reading = false;
    };

public:
    using Channel = Concurrency::AsyncChannel<WorkspaceApplicationEvent>;

    class NextAwaiter {
    public:
        static constexpr bool isConcurrencyAwaitable = true;

        NextAwaiter(Channel channel, std::shared_ptr<ConsumerState> consumer);
        NextAwaiter(NextAwaiter&&) = default;
        NextAwaiter& operator=(NextAwaiter&&) = delete;
        ~NextAwaiter();

        bool await_ready() { return m_receive.await_ready(); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> awaiting) {
            m_waiting = true;
            m_receive.await_suspend(awaiting);
        }
        // The next event, or nothing once the channel finished or the consumer was cancelled.
        std::optional<WorkspaceApplicationEvent> await_resume();

    private:
        Channel m_channel;
        Channel::ReceiveAwaiter m_receive;
        std::shared_ptr<ConsumerState> m_consumer;
        bool m_waiting = false;
    };

    explicit WorkspaceEventStream(Channel channel);

    // Starts (or continues) reading: from now on the sender waits for this consumer.
    NextAwaiter next() const;

    // A consumer has started reading and has not stopped: its task was neither cancelled while it
    // waited nor destroyed.
    bool hasConsumer() const { return m_consumer->reading; }

private:
    Channel m_channel;
    std::shared_ptr<ConsumerState> m_consumer;
};
