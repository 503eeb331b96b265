/*
 * Asynchronous object creation runs as a chain of short tasks on the clock, each posting the next
 * while objects remain.
 */
#include "SlicedIncubation.h"

#include "Concurrency/Clock.h"

SlicedIncubation::SlicedIncubation(QObject* parent)
    : QObject(parent) {}

SlicedIncubation::~SlicedIncubation() {
    *m_alive = false;
}

void SlicedIncubation::incubatingObjectCountChanged(int count) {
    // A slice runs while anything is left; only a start from nothing needs one scheduled.
    const bool started = count > 0 && !m_incubating;
    m_incubating = count > 0;
    if (started) {
        scheduleSlice();
    }
}

void SlicedIncubation::scheduleSlice() {
    Concurrency::clock().post([this, alive = std::weak_ptr<bool>(m_alive)] {
        const auto controller = alive.lock();
        // Checked before any member is used, since the controller may be gone by the time the task
        // runs.
        if (!controller || !*controller || engine() == nullptr) {
            return;
        }
        incubateFor(sliceMilliseconds);
        if (incubatingObjectCount() > 0) {
            scheduleSlice();
        }
    });
}
