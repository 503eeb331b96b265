/*
 * Drives a coroutine task from attach() through alternating suspend() and resumeSuspension() calls
 * until completeAndRelease() or abandon() ends it. Each suspension gets its own number, which its
 * ResumeToken carries, so a late wake-up finds a different number and does nothing. An ending task
 * posts its continuations instead of resuming them, so awaiting tasks run in a later turn. The
 * registry of unfinished tasks and the state's flags have no lock.
 */
#include "TaskState.h"

#include <unordered_set>
#include <utility>

#include <QObject>

#include "Concurrency/CancellationError.h"
#include "Concurrency/Clock.h"

namespace Concurrency::detail {

namespace {

thread_local TaskStateBase* t_current = nullptr;

// Unfinished tasks, so a test clock can end the ones started on it. Main thread only.
std::unordered_set<TaskStateBase*>& unfinishedTasks() {
    static std::unordered_set<TaskStateBase*> tasks;
    return tasks;
}

} // namespace

ResumeToken::ResumeToken(std::weak_ptr<TaskStateBase> state, std::uint64_t suspension)
    : m_state(std::move(state))
    , m_suspension(suspension) {}

void ResumeToken::resume() const {
    // The locked pointer keeps the state alive while the task runs. A detached task that finishes
    // inside this call therefore has two owners in completeAndRelease(), and its frame is
    // destroyed by the state's destructor once this pointer goes.
    if (auto state = m_state.lock()) {
        state->resumeSuspension(m_suspension);
    }
}

void ResumeToken::post() const {
    currentClock()->post([token = *this] { token.resume(); });
}

TaskStateBase::TaskStateBase() = default;

TaskStateBase::~TaskStateBase() {
    unfinishedTasks().erase(this);
    // A frame is still here when a finished task was kept by a handle; abandon() and a releasing
    // completeAndRelease() clear the pointer so it is not destroyed twice.
    if (m_frame) {
        m_frame.destroy();
    }
}

void TaskStateBase::cancel() {
    if (m_finished || m_cancelled) {
        return;
    }
    m_cancelled = true;
    // A running task is only flagged here; setHooks() applies the cancellation at its next wait.
    if (m_suspended) {
        auto hook = std::exchange(m_hooks.cancel, nullptr);
        if (hook) {
            hook();
        }
    }
}

void TaskStateBase::abandon() {
    if (m_finished) {
        return;
    }
    if (!m_suspended) {
        // Running (its owner went away from inside it): end it once it is suspended.
        if (!m_abandonRequested) {
            // If a token wakes the task before the posted call runs, resumeSuspension() sees this
            // flag and abandons it there.
            m_abandonRequested = true;
            currentClock()->post([weak = weak_from_this()] {
                if (auto state = weak.lock()) {
                    state->abandon();
                }
            });
        }
        return;
    }
    // Destroying the frame or resetting m_self may drop the other owners, so this reference holds
    // the state until the end.
    auto keep = shared_from_this();
    m_cancelled = true;
    // Outstanding tokens become void before the hook runs, so a wake-up from inside it cannot
    // resume a frame about to be destroyed.
    m_suspended = false;
    ++m_suspension;
    auto hooks = std::exchange(m_hooks, {});
    if (hooks.abandon) {
        hooks.abandon();
    }
    m_error = std::make_exception_ptr(CancellationError());
    finishWithoutFrame();
    // The task already counts as finished, so a destructor in the frame that calls back into
    // cancel() or abandon() returns at once.
    std::exchange(m_frame, {}).destroy();
    postContinuations();
    m_self.reset();
}

void TaskStateBase::bindTo(QObject* owner) {
    if (m_finished || !owner) {
        return;
    }
    // A task has one owner at a time: a second call replaces the first, while a null owner leaves
    // the binding as it was.
    QObject::disconnect(m_ownerConnection);
    m_ownerConnection = QObject::connect(owner, &QObject::destroyed, [weak = weak_from_this()] {
        if (auto state = weak.lock()) {
            state->abandon();
        }
    });
}

void TaskStateBase::attach(std::coroutine_handle<> frame) {
    m_frame = frame;
    // This ownership cycle lasts until completeAndRelease() or abandon() breaks it.
    m_self = shared_from_this();
    m_clock = currentClock().get();
    unfinishedTasks().insert(this);
}

void TaskStateBase::enter() {
    // Tasks nest: if A starts B, B remembers A here, and A is current again when B suspends or
    // finishes.
    m_outer = t_current;
    t_current = this;
}

void TaskStateBase::leave() {
    t_current = std::exchange(m_outer, nullptr);
}

ResumeToken TaskStateBase::suspend() {
    leave();
    m_suspended = true;
    ++m_suspension;
    return ResumeToken(weak_from_this(), m_suspension);
}

void TaskStateBase::setHooks(AwaitHooks hooks) {
    m_hooks = std::move(hooks);
    // A cancel() that came before the hooks were set found nothing to call, so it is caught up
    // here.
    if (m_cancelled) {
        auto hook = std::exchange(m_hooks.cancel, nullptr);
        if (hook) {
            hook();
        }
    }
}

void TaskStateBase::addContinuation(ResumeToken continuation) {
    m_continuations.push_back(std::move(continuation));
}

bool TaskStateBase::completeAndRelease() {
    leave();
    finishWithoutFrame();
    m_hooks = {};
    postContinuations();
    // A count of one means that no handle or running token holds the state. Otherwise the frame
    // stays at its final suspension until the destructor runs.
    auto self = std::move(m_self);
    if (self.use_count() == 1) {
        // Detached and done: the caller destroys the frame, `self` takes the state with it.
        m_frame = nullptr;
        return true;
    }
    return false;
}

TaskStateBase* TaskStateBase::current() {
    return t_current;
}

void TaskStateBase::rethrowIfFailed() const {
    if (m_error) {
        std::rethrow_exception(m_error);
    }
}

void TaskStateBase::resumeSuspension(std::uint64_t suspension) {
    // After suspension 1 was resumed and the task suspended again as number 2, a token for 1 fails
    // this test.
    if (!m_suspended || suspension != m_suspension || m_finished) {
        return;
    }
    if (m_abandonRequested) {
        abandon();
        return;
    }
    m_suspended = false;
    m_hooks = {};
    enter();
    m_frame.resume();
}

void TaskStateBase::finishWithoutFrame() {
    m_finished = true;
    unfinishedTasks().erase(this);
    QObject::disconnect(m_ownerConnection);
}

void TaskStateBase::postContinuations() {
    for (const auto& continuation : std::exchange(m_continuations, {})) {
        continuation.post();
    }
}

void abandonTasksStartedOn(const Clock* clock) {
    abandonTasksWhere([clock](const TaskStateBase& task) { return task.startClock() == clock; });
}

void abandonTasksWhere(const std::function<bool(const TaskStateBase&)>& chosen) {
    // Abandoning erases from the registry and may destroy other tasks, so the loop works on a weak
    // snapshot.
    std::vector<std::weak_ptr<TaskStateBase>> tasks;
    for (auto* task : unfinishedTasks()) {
        if (chosen(*task)) {
            tasks.push_back(task->weak_from_this());
        }
    }
    for (const auto& weak : tasks) {
        if (auto task = weak.lock()) {
            task->abandon();
        }
    }
}

} // namespace Concurrency::detail

namespace Concurrency {

void abandonUnfinishedTasks() {
    detail::abandonTasksWhere([](const detail::TaskStateBase&) { return true; });
}

} // namespace Concurrency
