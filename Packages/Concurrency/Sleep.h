#pragma once

#include <type_traits>

#include "Concurrency/CancellationError.h"
#include "Concurrency/Clock.h"
#include "Concurrency/Task.h"

namespace Concurrency {

namespace detail {

// Waits on the current clock; cancellation ends the wait early, in a following turn, without error.
class PauseAwaiter {
public:
    static constexpr bool isConcurrencyAwaitable = true;

    PauseAwaiter(double seconds, bool returnsAtOnceWhenNotPositive)
        : m_seconds(seconds)
        , m_returnsAtOnce(returnsAtOnceWhenNotPositive && !(seconds > 0)) {}

    bool await_ready() const noexcept { return m_returnsAtOnce; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        TaskStateBase* task = awaiting.promise().taskState();
        const ResumeToken token = task->suspend();
        m_call = clock().schedule(durationFromSeconds(m_seconds), [token] { token.resume(); });
        task->setHooks({[this, token] {
                            m_call.cancel();
                            token.post();
                        },
                        [this] { m_call.cancel(); }});
    }
    void await_resume() const noexcept {}

private:
    double m_seconds;
    bool m_returnsAtOnce;
    ScheduledCall m_call;
};

} // namespace detail

// Pauses the calling task for `seconds` on the current clock. Zero, negative and NaN return at once
// without suspending. Cancellation ends the pause early and is swallowed: callers that must stop
// check isCancelled() afterwards.
// (A template, so that an integer argument picks it over POSIX ::sleep.)
template <class Seconds>
requires std::is_arithmetic_v<Seconds> detail::PauseAwaiter sleep(Seconds seconds) {
    return {static_cast<double>(seconds), true};
}

// Starts a task that pauses for `seconds` and then runs `operation` (a plain function or one returning
// a Task) and ends with its result. The pause always goes through the clock, so even a zero pause
// lets the caller go on first. A task cancelled during the pause never runs the operation and ends
// with CancellationError. Callers may drop the handle.
template <class F>
Task<detail::OperationValue<F>> delayedTask(double seconds, F operation) {
    using Raw = std::invoke_result_t<F&>;
    co_await detail::PauseAwaiter(seconds, false);
    if (isCancelled()) {
        throw CancellationError();
    }
    if constexpr (detail::OperationResult<Raw>::isTask) {
        co_return co_await operation();
    } else if constexpr (std::is_void_v<Raw>) {
        operation();
    } else {
        co_return operation();
    }
}

} // namespace Concurrency
