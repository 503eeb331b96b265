#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "MainThread.h"
#include "Reducer/Binding.h"
#include "Reducer/Dependency.h"
#include "Reducer/EffectRunner.h"
#include "Reducer/Observers.h"
#include "Reducer/Reduce.h"

namespace Reducer {

// A feature's state and the reducer that changes it, on the main thread. Actions sent while the
// store is reducing (by the reducer's effects or by observers) wait and are reduced in order.
// Destroying the store ends its running effects. Neither copied nor moved: effects refer to it.
template <class State, class Action>
class Store {
public:
    Store(State initial, Reduce<State, Action> reducer, DependencyValues dependencies = DependencyValues())
        : m_state(std::move(initial))
        , m_reducer(std::move(reducer))
        , m_dependencies(std::move(dependencies))
        , m_effects(std::make_unique<detail::EffectRunner<Action>>(
              [this](Action action) { send(std::move(action)); })) {}

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const State& state() const { return m_state; }

    void send(Action action) {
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

    // `observer` runs after each action has been reduced (whether or not the state changed).
    Subscription observe(std::function<void()> observer) { return m_observers.add(std::move(observer)); }

    // A value read with `projection` (a member pointer or a function of the state) and written back by
    // sending `toAction(value)`. It refers to this store: keep it no longer than the store.
    template <class Projection, class ToAction>
    auto binding(Projection projection, ToAction toAction) {
        using T = std::remove_cvref_t<std::invoke_result_t<Projection&, const State&>>;
        return Binding<T>([this, projection] { return T(std::invoke(projection, m_state)); },
                          [this, toAction](T value) { send(Action(toAction(std::move(value)))); });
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
