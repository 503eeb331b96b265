#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <QObject>

#include "Reducer/StoreInterface.h"

namespace Reducer {

// The QObject a view binds to: a feature's adaptor derives from it, declares its state as
// Q_PROPERTYs read from state(), and its actions as Q_INVOKABLEs that send():
//
//     class CounterModel : public Reducer::StoreAdaptor<Counter::State, Counter::Action> {
//         Q_OBJECT
//         Q_PROPERTY(int count READ count NOTIFY countChanged)
//     public:
//         explicit CounterModel(std::shared_ptr<Store> store) : StoreAdaptor(std::move(store)) {
//             notifyOnChange(&Counter::State::count, &CounterModel::countChanged);
//         }
//         int count() const { return state().count; }
//         Q_INVOKABLE void increment() { send(Counter::Increment{}); }
//     signals:
//         void countChanged();
//     };
template <class State, class Action>
class StoreAdaptor : public QObject {
public:
    // A feature's Store, or a child's ScopedStore.
    using Store = StoreInterface<State, Action>;

    explicit StoreAdaptor(std::shared_ptr<Store> store, QObject* parent = nullptr)
        : QObject(parent)
        , m_store(std::move(store))
        , m_subscription(m_store->observe([this] { stateMayHaveChanged(); })) {}

    const State& state() const { return m_store->state(); }
    void send(Action action) { m_store->send(std::move(action)); }
    const std::shared_ptr<Store>& store() const { return m_store; }

protected:
    // Emits `notifySignal` after an action that changed the value `projection` reads from the state.
    template <class Projection, class Owner>
    void notifyOnChange(Projection projection, void (Owner::*notifySignal)()) {
        using T = std::remove_cvref_t<std::invoke_result_t<Projection&, const State&>>;
        auto* owner = static_cast<Owner*>(this);
        m_watchers.push_back(
            [this, projection, owner, notifySignal, last = T(std::invoke(projection, state()))]() mutable {
                T current = std::invoke(projection, state());
                if (!(current == last)) {
                    last = std::move(current);
                    (owner->*notifySignal)();
                }
            });
    }

private:
    void stateMayHaveChanged() {
        for (auto& watcher : m_watchers) {
            watcher();
        }
    }

    std::shared_ptr<Store> m_store;
    std::vector<std::function<void()>> m_watchers;
    Subscription m_subscription;
};

} // namespace Reducer
