#pragma once

#include <functional>
#include <future>
#include <type_traits>
#include <utility>

#include "Concurrency/Clock.h"
#include "Concurrency/Task.h"

namespace Concurrency {

// True on the thread of the application object.
bool isMainThread();

namespace detail {

class YieldAwaiter {
public:
    static constexpr bool isConcurrencyAwaitable = true;

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        TaskStateBase* task = awaiting.promise().taskState();
        const ResumeToken token = task->suspend();
        // Cancellation does not jump the queue: the task keeps its place in the main-thread order.
        token.post();
        task->setHooks({});
    }
    void await_resume() const noexcept {}
};

} // namespace detail

// Lets the main thread run what was posted before, then continues in a following turn.
inline detail::YieldAwaiter yield() {
    return {};
}

// A main-thread task: runs `operation` (a plain function or one returning a Task) in a following
// main-thread turn, after everything posted before it. Returns the task's handle at once.
template <class F>
Task<detail::OperationValue<F>> mainThreadTask(F operation) {
    using Raw = std::invoke_result_t<F&>;
    co_await yield();
    if constexpr (detail::OperationResult<Raw>::isTask) {
        co_return co_await operation();
    } else if constexpr (std::is_void_v<Raw>) {
        operation();
    } else {
        co_return operation();
    }
}

// Runs `block` on the main thread and returns its value: directly when called there, otherwise by
// posting it and blocking the calling thread until the main thread has run it. Never call it from a
// thread the main thread is itself waiting for.
template <class F>
std::invoke_result_t<F&> runOnMainThread(F block) {
    if (isMainThread()) {
        return block();
    }
    std::packaged_task<std::invoke_result_t<F&>()> job(std::move(block));
    auto result = job.get_future();
    currentClock()->post([&job] { job(); });
    return result.get();
}

} // namespace Concurrency
