#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "Concurrency/MainThread.h"
#include "Reducer/Dependency.h"
#include "Reducer/EffectRunner.h"
#include "Reducer/Observers.h"
#include "Reducer/Reduce.h"
#include "Reducer/StoreInterface.h"

namespace Reducer {

// A feature's state and the reducer that changes it, on the main thread. Actions sent while the
// store is reducing (by the reducer's effects or by observers) wait and are reduced in order.
// Destroying the store ends its running effects. Neither copied nor moved: effects refer to it.
template <class State, class Action>
class Store : public StoreInterface<State, Action> {
public:
    Store(State initial, Reduce<State, Action> reducer, DependencyValues dependencies = DependencyValues())
        : m_state(std::move(initial))
        , m_reducer(std::move(reducer))
        , m_dependencies(std::move(dependencies))
        , m_effects(std::make_unique<detail::EffectRunner<Action>>(
              [this](Action action) { send(std::move(action)); })) {}

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const State& state() const override { return m_state; }

    void send(Action action) override {
        Q_ASSERT(Concurrency::isMainThread());
        m_queue.push_back(std::move(action));
        if (m_reducing) {
            return;
        }
        struct Reducing {
            bool& flag;
            ~Reducing() { flag = false; }
        } reducing{m_reducing = true};
        while (!m_queue.empty()) {
            const Action next = std::move(m_queue.front());
            m_queue.pop_front();
            {
                DependencyScope scope(m_dependencies);
                m_effects->start(m_reducer(m_state, next));
            }
            m_observers.notify();
        }
    }

    Subscription observe(std::function<void()> observer) override {
        return m_observers.add(std::move(observer));
    }

    // Run effects not yet finished.
    int runningEffectCount() const { return m_effects->runningCount(); }

private:
    State m_state;
    Reduce<State, Action> m_reducer;
    DependencyValues m_dependencies;
    std::deque<Action> m_queue;
    bool m_reducing = false;
    Observers m_observers;
    // Last, so it goes first: no effect outlives the state and reducer it refers to.
    std::unique_ptr<detail::EffectRunner<Action>> m_effects;
};

} // namespace Reducer
