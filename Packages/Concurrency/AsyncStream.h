#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "Concurrency/Task.h"

namespace Concurrency {

// How a stream ended, as its termination hook learns it.
enum class StreamTermination { Finished, Cancelled };

// What became of a yielded element.
enum class YieldResult { Enqueued, Dropped, Terminated };

// How many elements a stream keeps while its consumer is not waiting.
struct StreamBuffering {
    static StreamBuffering unbounded() { return {std::numeric_limits<std::size_t>::max()}; }
    // Keeps the newest `count` elements, dropping the oldest.
    static StreamBuffering bufferingNewest(std::size_t count) { return {count}; }

    std::size_t limit;
};

// A single-consumer stream of elements on the main thread. The producer side (Continuation) yields
// elements and finishes; the consumer side awaits next(): `while (auto e = co_await stream.next())`.
// The termination hook runs once: when the producer finishes (or drops its last Continuation), when
// the waiting consumer is cancelled, or when the consumer drops its last AsyncStream. Elements
// buffered before finish() are still delivered.
template <class T>
class AsyncStream {
    struct State;
    struct Side;

public:
    class Continuation {
    public:
        YieldResult yield(T element) const { return m_producer->state->yield(std::move(element)); }
        void finish() const { m_producer->state->finish(); }
        // Runs at once when the stream has already ended.
        void onTermination(std::function<void(StreamTermination)> hook) const {
            m_producer->state->setTerminationHook(std::move(hook));
        }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<State> state)
            : m_producer(std::make_shared<Side>(std::move(state), StreamTermination::Finished)) {}
        std::shared_ptr<Side> m_producer;
    };

    class NextAwaiter {
    public:
        static constexpr bool isConcurrencyAwaitable = true;

        explicit NextAwaiter(std::shared_ptr<State> state)
            : m_state(std::move(state)) {}
        NextAwaiter(NextAwaiter&&) = default;
        NextAwaiter& operator=(NextAwaiter&&) = delete;
        ~NextAwaiter() {
            if (m_state && m_state->consumer == this) {
                m_state->consumer = nullptr;
            }
        }

        bool await_ready() {
            if (isCancelled()) {
                m_state->terminate(StreamTermination::Cancelled);
            }
            if (!m_state->buffer.empty()) {
                m_element.emplace(std::move(m_state->buffer.front()));
                m_state->buffer.pop_front();
                return true;
            }
            return m_state->finished;
        }
        template <class P>
        void await_suspend(std::coroutine_handle<P> awaiting) {
            detail::TaskStateBase* task = awaiting.promise().taskState();
            m_token = task->suspend();
            m_state->consumer = this;
            task->setHooks({[this] {
                                m_state->consumer = nullptr;
                                m_token.post();
                                m_state->terminate(StreamTermination::Cancelled);
                            },
                            [this] { m_state->consumer = nullptr; }});
        }
        // The next element, or nothing once the stream has ended.
        std::optional<T> await_resume() { return std::move(m_element); }

    private:
        friend struct State;

        void deliver(T element) {
            m_element.emplace(std::move(element));
            m_token.post();
        }
        void wake() { m_token.post(); }

        std::shared_ptr<State> m_state;
        std::optional<T> m_element;
        detail::ResumeToken m_token;
    };

    static std::pair<AsyncStream, Continuation>
    make(StreamBuffering buffering = StreamBuffering::unbounded()) {
        auto state = std::make_shared<State>(buffering);
        return {AsyncStream(state), Continuation(state)};
    }

    NextAwaiter next() const { return NextAwaiter(m_consumer->state); }

private:
    // One side's lifetime: when the last handle of a side goes, the stream ends for it.
    struct Side {
        Side(std::shared_ptr<State> sharedState, StreamTermination reason)
            : state(std::move(sharedState))
            , endReason(reason) {}
        ~Side() {
            if (endReason == StreamTermination::Finished) {
                state->finish();
            } else {
                state->terminate(StreamTermination::Cancelled);
            }
        }
        Side(const Side&) = delete;
        Side& operator=(const Side&) = delete;

        std::shared_ptr<State> state;
        StreamTermination endReason;
    };

    struct State {
        explicit State(StreamBuffering policy)
            : buffering(policy) {}

        YieldResult yield(T element) {
            if (finished) {
                return YieldResult::Terminated;
            }
            if (consumer) {
                std::exchange(consumer, nullptr)->deliver(std::move(element));
                return YieldResult::Enqueued;
            }
            if (buffering.limit == 0) {
                return YieldResult::Dropped;
            }
            const bool full = buffer.size() >= buffering.limit;
            if (full) {
                buffer.pop_front();
            }
            buffer.push_back(std::move(element));
            return full ? YieldResult::Dropped : YieldResult::Enqueued;
        }
        void finish() {
            if (finished) {
                return;
            }
            finished = true;
            if (consumer) {
                std::exchange(consumer, nullptr)->wake();
            }
            terminate(StreamTermination::Finished);
        }
        void terminate(StreamTermination reason) {
            if (reason == StreamTermination::Cancelled) {
                finished = true;
                buffer.clear();
                if (consumer) {
                    std::exchange(consumer, nullptr)->wake();
                }
            }
            if (termination) {
                return;
            }
            termination = reason;
            if (auto hook = std::exchange(terminationHook, nullptr)) {
                hook(reason);
            }
        }
        void setTerminationHook(std::function<void(StreamTermination)> hook) {
            if (termination) {
                hook(*termination);
            } else {
                terminationHook = std::move(hook);
            }
        }

        StreamBuffering buffering;
        std::deque<T> buffer;
        NextAwaiter* consumer = nullptr;
        bool finished = false;
        std::optional<StreamTermination> termination;
        std::function<void(StreamTermination)> terminationHook;
    };

    explicit AsyncStream(std::shared_ptr<State> state)
        : m_consumer(std::make_shared<Side>(std::move(state), StreamTermination::Cancelled)) {}

    std::shared_ptr<Side> m_consumer;
};

} // namespace Concurrency
