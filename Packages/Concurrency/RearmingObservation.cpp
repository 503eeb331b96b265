/*
 * Cycles between a one-shot connection and a main-thread task: arm() connects, the signal starts
 * the task, and react() runs the work and arms again. The slot and the task hold the shared state
 * weakly, so neither keeps a dropped observation alive.
 */
#include "RearmingObservation.h"

#include <utility>

#include "Concurrency/MainThread.h"

namespace Concurrency {

RearmingObservation::RearmingObservation() = default;

RearmingObservation::~RearmingObservation() {
    stop();
}

void RearmingObservation::start(std::function<QMetaObject::Connection(std::function<void()>)> connectOnce,
                                QObject* context, std::function<void()> work) {
    stop();
    m_state = std::make_shared<State>();
    m_state->connectOnce = std::move(connectOnce);
    m_state->context = context;
    m_state->work = std::move(work);
    arm(m_state);
}

void RearmingObservation::stop() {
    if (!m_state) {
        return;
    }
    // react() may hold its own reference while work() calls stop(); this flag then prevents
    // re-arming.
    m_state->stopped = true;
    QObject::disconnect(m_state->connection);
    m_state->reaction.cancel();
    m_state.reset();
}

bool RearmingObservation::isArmed() const {
    return m_state && static_cast<bool>(m_state->connection);
}

void RearmingObservation::arm(const std::shared_ptr<State>& state) {
    state->connection = state->connectOnce([weak = std::weak_ptr<State>(state)] {
        if (auto fired = weak.lock()) {
            fired->connection = {};
            fired->reaction = mainThreadTask([weak] { react(weak); }).boundTo(fired->context);
        }
    });
}

void RearmingObservation::react(const std::weak_ptr<State>& weak) {
    // The strong reference keeps the state, and the running work function, alive even if work()
    // destroys the observation.
    auto state = weak.lock();
    if (!state || state->stopped || !state->context) {
        return;
    }
    state->work();
    if (!state->stopped && state->context) {
        // Connecting only after work() means signals it emits itself do not start another round.
        arm(state);
    }
}

} // namespace Concurrency
