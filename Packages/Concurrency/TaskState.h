#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QMetaObject>

class QObject;

namespace Concurrency {

class Clock;

namespace detail {

class TaskStateBase;

// One suspension of one task. Resuming it does nothing once the task has moved on, finished or
// gone away, so every waker (timer, channel, worker, cancellation) may simply try.
class ResumeToken {
public:
    ResumeToken() = default;

    // Resumes the task now. Main thread only.
    void resume() const;
    // Resumes the task in a following main-thread turn.
    void post() const;

private:
    friend class TaskStateBase;
    ResumeToken(std::weak_ptr<TaskStateBase> state, std::uint64_t suspension);

    std::weak_ptr<TaskStateBase> m_state;
    std::uint64_t m_suspension = 0;
};

// What a suspended task does to the thing it awaits.
struct AwaitHooks {
    // The task was cancelled: make the wait end soon; the task is resumed when it ends, never
    // synchronously from here.
    std::function<void()> cancel;
    // The task's frame is about to be destroyed: let go without resuming.
    std::function<void()> abandon;
};

// The shared state of a task, owned by its handles and, until it finishes, by itself: a dropped
// handle detaches the task, which runs on until it finishes. The state owns the coroutine frame.
class TaskStateBase : public std::enable_shared_from_this<TaskStateBase> {
public:
    TaskStateBase();
    virtual ~TaskStateBase();

    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    bool isFinished() const { return m_finished; }
    bool isCancelled() const { return m_cancelled; }
    const Clock* startClock() const { return m_clock; }

    void cancel();
    // Ends the task where it is suspended: cancels what it awaits, destroys the frame without
    // running another line of it, and finishes it with CancellationError.
    void abandon();
    // The task is abandoned when `owner` is destroyed.
    void bindTo(QObject* owner);

    // Promise side.
    void attach(std::coroutine_handle<> frame);
    // Marks the task as the one running (from its first line and after each resumption).
    void enter();
    // Called in an awaiter's await_suspend, which then must suspend.
    ResumeToken suspend();
    // Registers what cancelling or abandoning the current suspension does; when the task is already
    // cancelled the cancel hook runs at once.
    void setHooks(AwaitHooks hooks);
    void addContinuation(ResumeToken continuation);
    void setError(std::exception_ptr error) { m_error = std::move(error); }
    // At the final suspension point; true when nothing else holds the task and the caller must
    // destroy the frame.
    bool completeAndRelease();

    static TaskStateBase* current();

protected:
    void rethrowIfFailed() const;

private:
    friend class ResumeToken;
    void leave();
    void resumeSuspension(std::uint64_t suspension);
    void finishWithoutFrame();
    void postContinuations();

    std::coroutine_handle<> m_frame;
    std::shared_ptr<TaskStateBase> m_self;
    const Clock* m_clock = nullptr;
    TaskStateBase* m_outer = nullptr;
    std::uint64_t m_suspension = 0;
    bool m_suspended = false;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_abandonRequested = false;
    AwaitHooks m_hooks;
    std::vector<ResumeToken> m_continuations;
    std::exception_ptr m_error;
    QMetaObject::Connection m_ownerConnection;
};

// Abandons every unfinished task started while `clock` was the current clock.
void abandonTasksStartedOn(const Clock* clock);
void abandonTasksWhere(const std::function<bool(const TaskStateBase&)>& chosen);

} // namespace detail
} // namespace Concurrency
