#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "Concurrency/Task.h"

namespace Concurrency {

// A rendezvous channel between tasks on the main thread: send() suspends until a receiver has taken
// the value, receive() suspends until a value arrives. After finish() every waiting and later
// receive() gives nothing and every send() returns false. A cancelled sender or receiver stops
// waiting (send returns false, receive gives nothing); a cancelled task does not start waiting.
// Consume it with `while (auto value = co_await channel.receive()) { ... }`.
// Copies share one channel. Call finish() when the producer goes away, or receivers wait forever.
template <class T>
class AsyncChannel {
    struct State;

public:
    class SendAwaiter {
    public:
        static constexpr bool isConcurrencyAwaitable = true;

        SendAwaiter(std::shared_ptr<State> state, T value)
            : m_state(std::move(state))
            , m_value(std::move(value)) {}
        // Moved only before it waits.
        SendAwaiter(SendAwaiter&&) = default;
        SendAwaiter& operator=(SendAwaiter&&) = delete;
        ~SendAwaiter() { unregister(); }

        bool await_ready() {
            if (m_state->finished || isCancelled()) {
                return true;
            }
            if (m_state->receivers.empty()) {
                return false;
            }
            auto* receiver = m_state->receivers.front();
            m_state->receivers.pop_front();
            receiver->deliver(std::move(m_value));
            m_delivered = true;
            return true;
        }
        template <class P>
        void await_suspend(std::coroutine_handle<P> awaiting) {
            detail::TaskStateBase* task = awaiting.promise().taskState();
            m_token = task->suspend();
            m_state->senders.push_back(this);
            task->setHooks({[this] { end(false); }, [this] { unregister(); }});
        }
        // True when a receiver took the value.
        bool await_resume() const noexcept { return m_delivered; }

    private:
        friend class AsyncChannel;

        T take() {
            m_delivered = true;
            m_token.post();
            return std::move(m_value);
        }
        void end(bool delivered) {
            unregister();
            m_delivered = delivered;
            m_token.post();
        }
        void unregister() {
            if (m_state) {
                std::erase(m_state->senders, this);
            }
        }

        std::shared_ptr<State> m_state;
        T m_value;
        bool m_delivered = false;
        detail::ResumeToken m_token;
    };

    class ReceiveAwaiter {
    public:
        static constexpr bool isConcurrencyAwaitable = true;

        explicit ReceiveAwaiter(std::shared_ptr<State> state)
            : m_state(std::move(state)) {}
        ReceiveAwaiter(ReceiveAwaiter&&) = default;
        ReceiveAwaiter& operator=(ReceiveAwaiter&&) = delete;
        ~ReceiveAwaiter() { unregister(); }

        bool await_ready() {
            if (!m_state->senders.empty()) {
                auto* sender = m_state->senders.front();
                m_state->senders.pop_front();
                m_value = sender->take();
                return true;
            }
            return m_state->finished || isCancelled();
        }
        template <class P>
        void await_suspend(std::coroutine_handle<P> awaiting) {
            detail::TaskStateBase* task = awaiting.promise().taskState();
            m_token = task->suspend();
            m_state->receivers.push_back(this);
            task->setHooks({[this] { end(); }, [this] { unregister(); }});
        }
        // The value, or nothing when the channel finished or the receiver was cancelled.
        std::optional<T> await_resume() { return std::move(m_value); }

    private:
        friend class AsyncChannel;

        void deliver(T value) {
            m_value.emplace(std::move(value));
            m_token.post();
        }
        void end() {
            unregister();
            m_token.post();
        }
        void unregister() {
            if (m_state) {
                std::erase(m_state->receivers, this);
            }
        }

        std::shared_ptr<State> m_state;
        std::optional<T> m_value;
        detail::ResumeToken m_token;
    };

    AsyncChannel()
        : m_state(std::make_shared<State>()) {}

    SendAwaiter send(T value) const { return SendAwaiter(m_state, std::move(value)); }
    ReceiveAwaiter receive() const { return ReceiveAwaiter(m_state); }

    void finish() const {
        m_state->finished = true;
        for (auto* receiver : std::exchange(m_state->receivers, {})) {
            receiver->end();
        }
        for (auto* sender : std::exchange(m_state->senders, {})) {
            sender->end(false);
        }
    }
    bool isFinished() const { return m_state->finished; }

private:
    struct State {
        std::deque<SendAwaiter*> senders;
        std::deque<ReceiveAwaiter*> receivers;
        bool finished = false;
    };

    std::shared_ptr<State> m_state;
};

} // namespace Concurrency
