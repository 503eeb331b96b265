#pragma once

#include <functional>

#include "Reducer/Effect.h"

namespace Reducer {

// A feature's reducer: changes the state for one action and says what to do next. Runs on the main
// thread; it must not block, and it must not destroy its own store.
template <class State, class Action>
using Reduce = std::function<Effect<Action>(State&, const Action&)>;

} // namespace Reducer
