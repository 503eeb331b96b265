#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

#include <QThreadPool>

#include "Concurrency/Clock.h"
#include "Concurrency/Task.h"

namespace Concurrency {

namespace detail {

template <class F>
struct WorkerCall {
    static constexpr bool takesStopToken = std::is_invocable_v<F&, std::stop_token>;
    using Result = typename std::conditional_t<takesStopToken, std::invoke_result<F&, std::stop_token>,
                                               std::invoke_result<F&>>::type;
};

// Shared by the worker thread (which writes the outcome before posting the completion) and the
// awaiting task (which reads it after resuming).
template <class F>
class WorkerJob {
public:
    using Result = typename WorkerCall<F>::Result;

    explicit WorkerJob(F function)
        : m_function(std::move(function)) {}

    void run() noexcept {
        try {
            if constexpr (std::is_void_v<Result>) {
                call();
            } else {
                m_value.emplace(call());
            }
        } catch (...) {
            m_error = std::current_exception();
        }
    }
    Result take() {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        if constexpr (!std::is_void_v<Result>) {
            return std::move(*m_value);
        }
    }
    void requestStop() { m_stop.request_stop(); }

private:
    Result call() {
        if constexpr (WorkerCall<F>::takesStopToken) {
            return m_function(m_stop.get_token());
        } else {
            return m_function();
        }
    }

    F m_function;
    std::stop_source m_stop;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> m_value{};
    std::exception_ptr m_error;
};

template <class F>
class WorkerAwaiter {
public:
    static constexpr bool isConcurrencyAwaitable = true;

    explicit WorkerAwaiter(F function)
        : m_job(std::make_shared<WorkerJob<F>>(std::move(function))) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        TaskStateBase* task = awaiting.promise().taskState();
        const ResumeToken token = task->suspend();
        auto clock = currentClock();
        clock->beginBackgroundWork();
        QThreadPool::globalInstance()->start([job = m_job, clock, token] {
            job->run();
            clock->endBackgroundWork([token] { token.resume(); });
        });
        // The task waits for the job even when cancelled: the job may still use what it was given.
        auto stop = [job = m_job] { job->requestStop(); };
        task->setHooks({stop, stop});
    }
    typename WorkerJob<F>::Result await_resume() { return m_job->take(); }

private:
    std::shared_ptr<WorkerJob<F>> m_job;
};

} // namespace detail

// Runs blocking `function` on a worker thread and resumes the awaiting task on the main thread
// with its result or its error. A function taking a std::stop_token is asked to stop when the
// task is cancelled; the task still waits for it to return. The function runs after the awaiting
// frame may be gone (its owner destroyed): capture by value, never `this` or the coroutine's locals.
template <class F>
detail::WorkerAwaiter<F> runOnWorker(F function) {
    return detail::WorkerAwaiter<F>(std::move(function));
}

} // namespace Concurrency
