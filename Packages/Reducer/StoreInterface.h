#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "Reducer/Binding.h"
#include "Reducer/Observers.h"

namespace Reducer {

// What a view reads and sends: a feature's store, or a child's store scoped out of its parent's.
template <class State, class Action>
class StoreInterface {
public:
    virtual ~StoreInterface() = default;

    virtual const State& state() const = 0;
    virtual void send(Action action) = 0;
    // `observer` runs after each action has been reduced (whether or not the state changed).
    virtual Subscription observe(std::function<void()> observer) = 0;

    // A value read with `projection` (a member pointer or a function of the state) and written back by
    // sending `toAction(value)`. It refers to this store: keep it no longer than the store.
    template <class Projection, class ToAction>
    auto binding(Projection projection, ToAction toAction) {
        using T = std::remove_cvref_t<std::invoke_result_t<Projection&, const State&>>;
        return Binding<T>([this, projection] { return T(std::invoke(projection, state())); },
                          [this, toAction](T value) { send(Action(toAction(std::move(value)))); });
    }
};

} // namespace Reducer
