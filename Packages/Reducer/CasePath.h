#pragma once

#include <functional>
#include <optional>
#include <variant>

namespace Reducer {

// How a child feature's actions sit inside its parent's: extract one from a parent action (none when
// the parent action is another case) and embed one as a parent action.
template <class Action, class ChildAction>
struct CasePath {
    std::function<std::optional<ChildAction>(const Action&)> extract;
    std::function<Action(ChildAction)> embed;
};

// The case of a std::variant parent action that holds the child action type.
template <class Action, class ChildAction>
CasePath<Action, ChildAction> variantCase() {
    return {[](const Action& action) -> std::optional<ChildAction> {
                if (const auto* child = std::get_if<ChildAction>(&action)) {
                    return *child;
                }
                return std::nullopt;
            },
            [](ChildAction child) { return Action(std::move(child)); }};
}

} // namespace Reducer
