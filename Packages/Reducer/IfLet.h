#pragma once

#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Reducer/CasePath.h"
#include "Reducer/EffectId.h"
#include "Reducer/Reduce.h"

namespace Reducer {

namespace detail {

// The id under which one attachment runs its child's effects.
struct ChildScopeId {
    unsigned long long serial;
    bool operator==(const ChildScopeId&) const = default;
};
ChildScopeId nextChildScopeId();
void logDroppedChildAction(const char* childActionType);

} // namespace detail

} // namespace Reducer

template <>
struct std::hash<Reducer::detail::ChildScopeId> {
    std::size_t operator()(const Reducer::detail::ChildScopeId& id) const {
        return std::hash<unsigned long long>{}(id.serial);
    }
};

namespace Reducer {

// Attaches an optional child feature to `parent`: an action for the child runs the child's reducer
// first, and only while the child's state is present (otherwise the child never sees it and, in a
// debug build, a warning is logged), then `parent` runs for every action. When `parent` removes the
// child's state, the child's running effects are cancelled.
template <class Action, class ChildAction, class State, class ChildState>
Reduce<State, Action> ifLet(std::type_identity_t<Reduce<State, Action>> parent,
                            std::optional<ChildState> State::*child, CasePath<Action, ChildAction> path,
                            std::type_identity_t<Reduce<ChildState, ChildAction>> childReducer) {
    const EffectId scope = detail::nextChildScopeId();
    return [parent = std::move(parent), child, path = std::move(path), childReducer = std::move(childReducer),
            scope](State& state, const Action& action) -> Effect<Action> {
        Effect<Action> childEffect;
        if (auto childAction = path.extract(action)) {
            if (auto& childState = state.*child) {
                childEffect = childReducer(*childState, *childAction).map(path.embed).cancellable(scope);
            } else {
                detail::logDroppedChildAction(typeid(ChildAction).name());
            }
        }
        const bool wasPresent = (state.*child).has_value();
        Effect<Action> parentEffect = parent ? parent(state, action) : Effect<Action>::none();
        if (wasPresent && !(state.*child).has_value()) {
            // Last, so that what the child started for this very action is cancelled too.
            return Effect<Action>::merge(std::move(childEffect), std::move(parentEffect),
                                         Effect<Action>::cancel(scope));
        }
        return Effect<Action>::merge(std::move(childEffect), std::move(parentEffect));
    };
}

// The same, for a std::variant parent action that has the child's action type as one of its cases:
//     ifLet<Panel::Action, Notice::Action>(Panel::core, &Panel::State::notice, Notice::reduce)
template <class Action, class ChildAction, class State, class ChildState>
Reduce<State, Action> ifLet(std::type_identity_t<Reduce<State, Action>> parent,
                            std::optional<ChildState> State::*child,
                            std::type_identity_t<Reduce<ChildState, ChildAction>> childReducer) {
    return ifLet<Action, ChildAction>(std::move(parent), child, variantCase<Action, ChildAction>(),
                                      std::move(childReducer));
}

} // namespace Reducer
