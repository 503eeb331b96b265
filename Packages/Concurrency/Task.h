#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "Concurrency/TaskState.h"

class QObject;

namespace Concurrency {

template <class T = void>
class Task;

// True inside a task that was cancelled; false outside any task.
bool isCancelled();

// Abandons every unfinished task, as at the end of the program once the event loop has stopped: what
// each awaits is cancelled and its frame is released, so nothing waits for a turn that never comes.
void abandonUnfinishedTasks();

namespace detail {

template <class T>
class TaskState : public TaskStateBase {
public:
    template <class U>
    void setValue(U&& value) {
        m_value.emplace(std::forward<U>(value));
    }
    T value() const {
        rethrowIfFailed();
        return *m_value;
    }
    T takeValue() {
        rethrowIfFailed();
        return std::move(*m_value);
    }

private:
    std::optional<T> m_value;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    void value() const { rethrowIfFailed(); }
    void takeValue() { rethrowIfFailed(); }
};

// Tasks await only what this package provides: those awaiters keep the task's bookkeeping
// (current task, cancellation, abandonment) right.
template <class A>
concept ConcurrencyAwaitable = std::remove_cvref_t<A>::isConcurrencyAwaitable;

// The task starts at once, on the caller's stack.
struct StartAwaiter {
    TaskStateBase* state;
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { state->enter(); }
};

struct FinalAwaiter {
    TaskStateBase* state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) const noexcept {
        TaskStateBase* finished = state;
        if (finished->completeAndRelease()) {
            frame.destroy();
        }
    }
    void await_resume() const noexcept {}
};

template <class T>
class PromiseBase {
public:
    StartAwaiter initial_suspend() noexcept { return {m_state}; }
    FinalAwaiter final_suspend() noexcept { return {m_state}; }
    void unhandled_exception() { m_state->setError(std::current_exception()); }

    // By value for temporaries (g++ 12 copies awaiters it gets by reference), by reference otherwise.
    template <ConcurrencyAwaitable A>
    A await_transform(A&& awaitable) {
        return std::forward<A>(awaitable);
    }

    TaskStateBase* taskState() const { return m_state; }

protected:
    std::shared_ptr<TaskState<T>> makeState(std::coroutine_handle<> frame) {
        auto state = std::make_shared<TaskState<T>>();
        m_state = state.get();
        state->attach(frame);
        return state;
    }

    TaskState<T>* m_state = nullptr;
};

template <class T>
class Promise : public PromiseBase<T> {
public:
    Task<T> get_return_object();

    template <class U>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) { this->m_state->setValue(std::forward<U>(value)); }
};

template <>
class Promise<void> : public PromiseBase<void> {
public:
    Task<void> get_return_object();
    void return_void() {}
};

template <class T>
class TaskAwaiter {
public:
    static constexpr bool isConcurrencyAwaitable = true;

    TaskAwaiter(std::shared_ptr<TaskState<T>> task, bool takesValue)
        : m_task(std::move(task))
        , m_takesValue(takesValue) {}

    bool await_ready() const {
        if (!m_task) {
            throw std::logic_error("Awaiting an empty task handle");
        }
        return m_task->isFinished();
    }

    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        TaskStateBase* parent = awaiting.promise().taskState();
        m_task->addContinuation(parent->suspend());
        std::weak_ptr<TaskState<T>> child = m_task;
        parent->setHooks({[child] {
                              if (auto task = child.lock()) {
                                  task->cancel();
                              }
                          },
                          [child] {
                              if (auto task = child.lock()) {
                                  task->abandon();
                              }
                          }});
    }

    T await_resume() { return m_takesValue ? m_task->takeValue() : m_task->value(); }

private:
    std::shared_ptr<TaskState<T>> m_task;
    bool m_takesValue;
};

// Waits for a task to finish, whatever its outcome. A cancellation of the waiting task is not passed
// on: it keeps waiting, and the awaited task runs on untouched.
class FinishAwaiter {
public:
    static constexpr bool isConcurrencyAwaitable = true;

    explicit FinishAwaiter(std::shared_ptr<TaskStateBase> task)
        : m_task(std::move(task)) {}

    bool await_ready() const {
        if (!m_task) {
            throw std::logic_error("Awaiting an empty task handle");
        }
        return m_task->isFinished();
    }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        TaskStateBase* parent = awaiting.promise().taskState();
        m_task->addContinuation(parent->suspend());
        parent->setHooks({});
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<TaskStateBase> m_task;
};

} // namespace detail

// A coroutine on the main thread. It starts at once and runs until its first suspension; awaiting
// it (co_await) gives its result or rethrows its error. The handle is shared: copies refer to the
// same task; dropping every handle detaches the task, which still runs to its end.
//
// Cancellation is cooperative: cancel() marks the task and cancels what it awaits right now
// (a child task, a sleep, a channel or stream wait, a worker job's stop token). The task itself
// decides what to do, by checking Concurrency::isCancelled() where it matters.
//
// A coroutine that uses a QObject's `this` must be bound to it: `m_task = run().boundTo(this);`.
// When the object is destroyed, a bound task is abandoned: what it awaits is cancelled and its
// frame destroyed at the suspension point, so no line after that co_await runs. Cancelling in the
// destructor is not enough for such coroutines, because a cancelled task still resumes.
template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;
    static constexpr bool isConcurrencyAwaitable = true;

    Task() = default;

    bool isValid() const { return m_state != nullptr; }
    bool isFinished() const { return m_state && m_state->isFinished(); }
    // Cancellation was requested (the task may still be running).
    bool isCancelled() const { return m_state && m_state->isCancelled(); }
    void cancel() const {
        if (m_state) {
            m_state->cancel();
        }
    }
    Task boundTo(QObject* owner) const {
        if (m_state) {
            m_state->bindTo(owner);
        }
        return *this;
    }
    // The result of a finished task: its value, or its error rethrown.
    T value() const {
        if (!isFinished()) {
            throw std::logic_error("The task has not finished");
        }
        return m_state->value();
    }

    detail::TaskAwaiter<T> operator co_await() const& { return {m_state, false}; }
    detail::TaskAwaiter<T> operator co_await() && { return {std::move(m_state), true}; }
    // `co_await task.untilFinished()`: waits for the end without taking the result or rethrowing its
    // error, and without passing the waiter's cancellation on to the task.
    detail::FinishAwaiter untilFinished() const { return detail::FinishAwaiter(m_state); }

private:
    friend class detail::Promise<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state)
        : m_state(std::move(state)) {}

    std::shared_ptr<detail::TaskState<T>> m_state;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(this->makeState(std::coroutine_handle<Promise<T>>::from_promise(*this)));
}

inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(makeState(std::coroutine_handle<Promise<void>>::from_promise(*this)));
}

// The value type of an operation's result: U for Task<U>, else the result itself.
template <class R>
struct OperationResult {
    using type = R;
    static constexpr bool isTask = false;
};

template <class U>
struct OperationResult<Task<U>> {
    using type = U;
    static constexpr bool isTask = true;
};

template <class F>
using OperationValue = typename OperationResult<std::invoke_result_t<F&>>::type;

} // namespace detail

// Starts a task from a callable that returns one, at once. A coroutine lambda's captures live in the
// lambda object, not in the coroutine frame: calling a temporary lambda leaves them dangling at the
// first suspension. startTask keeps the callable alive until its task ends.
template <class F>
Task<detail::OperationValue<F>> startTask(F operation) {
    co_return co_await operation();
}

} // namespace Concurrency
