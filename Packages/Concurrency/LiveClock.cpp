/*
 * Implements the clock on Qt's event loop. Each scheduled call owns a single-shot timer, and
 * shares a control block with its handle so that firing and cancelling exclude each other. Posted
 * work and background completions both go through a queued call to one context object. Without an
 * application object, callbacks and work are dropped.
 */
#include "LiveClock.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace Concurrency {

namespace {

// Qt timers take whole milliseconds in an int; longer waits are re-armed until the deadline.
int timerInterval(Duration remaining) {
    using std::chrono::milliseconds;
    // Rounding up keeps a timer from being set short: 1.2 ms becomes 2 ms, not 1.
    const auto ms = std::chrono::ceil<milliseconds>(remaining).count();
    return static_cast<int>(std::clamp<milliseconds::rep>(ms, 0, std::numeric_limits<int>::max()));
}

} // namespace

LiveClock::LiveClock()
    : m_context(std::make_unique<QObject>()) {
    // The first lookup may come from a worker thread, and queued calls run on the thread their
    // receiver lives in.
    if (auto* app = QCoreApplication::instance()) {
        m_context->moveToThread(app->thread());
    }
}

LiveClock::~LiveClock() = default;

Instant LiveClock::now() const {
    return std::chrono::steady_clock::now();
}

ScheduledCall LiveClock::schedule(Duration delay, std::function<void()> callback) {
    auto control = std::make_shared<ScheduledCallControl>();
    if (!QCoreApplication::instance()) {
        control->pending = false;
        return ScheduledCall(control);
    }
    const Instant deadline = now() + std::max(delay, Duration::zero());
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, control, deadline, callback] {
        const Duration remaining = deadline - now();
        // Also reached when the int limit, about 24.8 days, cut a longer wait into pieces.
        if (remaining > Duration::zero()) {
            timer->start(timerInterval(remaining));
            return;
        }
        // Settled before the callback runs, so a cancel() from inside it does nothing instead of
        // deleting the timer that is still emitting.
        control->pending = false;
        control->cancelAction = nullptr;
        // Deleting at once would destroy this lambda while it executes.
        timer->deleteLater();
        callback();
    });
    control->cancelAction = [timer] { delete timer; };
    timer->start(timerInterval(deadline - now()));
    return ScheduledCall(control);
}

void LiveClock::post(std::function<void()> work) {
    // Once the application object is gone no turn of the event loop will come to run the work.
    if (!QCoreApplication::instance()) {
        return;
    }
    QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::QueuedConnection);
}

void LiveClock::beginBackgroundWork() {}

void LiveClock::endBackgroundWork(std::function<void()> completion) {
    post(std::move(completion));
}

} // namespace Concurrency
