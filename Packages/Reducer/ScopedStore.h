#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Reducer/CasePath.h"
#include "Reducer/StoreInterface.h"

namespace Reducer {

// An optional child feature's store seen through its parent's, for the child's view: it reads the
// child's state and sends the child's actions embedded in the parent's. Once the parent has removed
// the child, it keeps showing the child's last state (a view may still read it while it goes away)
// and what it sends is dropped by the parent's ifLet.
template <class ParentState, class ParentAction, class ChildState, class ChildAction>
class ScopedStore final : public StoreInterface<ChildState, ChildAction> {
public:
    ScopedStore(std::shared_ptr<StoreInterface<ParentState, ParentAction>> parent,
                std::optional<ChildState> ParentState::*child, std::function<ParentAction(ChildAction)> embed)
        : m_parent(std::move(parent))
        , m_child(child)
        , m_embed(std::move(embed))
        , m_last((m_parent->state().*m_child).value_or(ChildState{}))
        , m_keepLast(m_parent->observe([this] {
            if (const auto& present = m_parent->state().*m_child) {
                m_last = *present;
            }
        })) {}

    const ChildState& state() const override {
        const auto& present = m_parent->state().*m_child;
        return present ? *present : m_last;
    }
    void send(ChildAction action) override { m_parent->send(m_embed(std::move(action))); }
    Subscription observe(std::function<void()> observer) override {
        return m_parent->observe(std::move(observer));
    }

private:
    std::shared_ptr<StoreInterface<ParentState, ParentAction>> m_parent;
    std::optional<ChildState> ParentState::*m_child;
    std::function<ParentAction(ChildAction)> m_embed;
    ChildState m_last;
    Subscription m_keepLast;
};

// The child's store scoped out of `parent`, for a child present now.
template <class Action, class ChildAction, class State, class ChildState>
std::shared_ptr<StoreInterface<ChildState, ChildAction>>
scope(std::type_identity_t<std::shared_ptr<StoreInterface<State, Action>>> parent,
      std::optional<ChildState> State::*child, CasePath<Action, ChildAction> path) {
    return std::make_shared<ScopedStore<State, Action, ChildState, ChildAction>>(std::move(parent), child,
                                                                                 std::move(path.embed));
}

// The same, for a std::variant parent action that has the child's action type as one of its cases.
template <class Action, class ChildAction, class State, class ChildState>
std::shared_ptr<StoreInterface<ChildState, ChildAction>>
scope(std::type_identity_t<std::shared_ptr<StoreInterface<State, Action>>> parent,
      std::optional<ChildState> State::*child) {
    return scope<Action, ChildAction>(std::move(parent), child, variantCase<Action, ChildAction>());
}

} // namespace Reducer
