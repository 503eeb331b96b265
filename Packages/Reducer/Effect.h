#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "Concurrency/Task.h"
#include "Reducer/EffectId.h"
#include "Reducer/Send.h"

namespace Reducer {

// What a reducer asks the store to do after it has changed the state: nothing, deliver an action,
// run asynchronous work that may send actions, several of these, or cancel work by id.
// An effect is a description; the store starts it when the reducer returns.
template <class Action>
class Effect {
public:
    using Operation = std::function<Concurrency::Task<void>(Send<Action>)>;

    struct None {};
    struct SendAction {
        Action action;
    };
    struct Run {
        Operation operation;
    };
    struct Merge {
        std::vector<Effect> effects;
    };
    struct Cancellable {
        EffectId id;
        bool cancelInFlight;
        std::shared_ptr<const Effect> effect;
    };
    struct Cancel {
        EffectId id;
    };
    using Node = std::variant<None, SendAction, Run, Merge, Cancellable, Cancel>;

    Effect() = default;

    static Effect none() { return {}; }
    // Delivered right after the reducer returns, after the actions already waiting.
    static Effect send(Action action) { return Effect(SendAction{std::move(action)}); }
    // Starts `operation` as a main-thread task at once. A coroutine lambda's captures stay alive
    // for as long as the task runs.
    static Effect run(Operation operation) { return Effect(Run{std::move(operation)}); }
    // Starts the effects in the order given.
    static Effect merge(std::vector<Effect> effects) { return Effect(Merge{std::move(effects)}); }
    template <class... Effects>
    static Effect merge(Effect first, Effects... rest) {
        std::vector<Effect> effects;
        effects.reserve(1 + sizeof...(rest));
        effects.push_back(std::move(first));
        (effects.push_back(std::move(rest)), ...);
        return merge(std::move(effects));
    }
    // Cancels every running effect started under `id`.
    static Effect cancel(EffectId id) { return Effect(Cancel{std::move(id)}); }

    // This effect's running work can be cancelled by `id`; with cancelInFlight, starting it first
    // cancels what still runs under the same id, so only the newest is left.
    Effect cancellable(EffectId id, bool cancelInFlight = false) const {
        return Effect(Cancellable{std::move(id), cancelInFlight, std::make_shared<const Effect>(*this)});
    }

    // The same effect with its actions wrapped as actions of an enclosing feature.
    template <class Outer>
    Effect<Outer> map(std::function<Outer(Action)> embed) const {
        return std::visit([&embed](const auto& node) { return mapNode<Outer>(node, embed); }, m_node);
    }

    bool isNone() const { return std::holds_alternative<None>(m_node); }
    const Node& node() const { return m_node; }

private:
    template <class>
    friend class Effect;

    explicit Effect(Node node)
        : m_node(std::move(node)) {}

    template <class Outer>
    static Effect<Outer> mapNode(const None&, const std::function<Outer(Action)>&) {
        return {};
    }
    template <class Outer>
    static Effect<Outer> mapNode(const SendAction& node, const std::function<Outer(Action)>& embed) {
        return Effect<Outer>::send(embed(node.action));
    }
    template <class Outer>
    static Effect<Outer> mapNode(const Run& node, const std::function<Outer(Action)>& embed) {
        return Effect<Outer>::run([operation = node.operation, embed](Send<Outer> send) {
            return operation(Send<Action>([send, embed](Action action) { send(embed(std::move(action))); }));
        });
    }
    template <class Outer>
    static Effect<Outer> mapNode(const Merge& node, const std::function<Outer(Action)>& embed) {
        std::vector<Effect<Outer>> effects;
        effects.reserve(node.effects.size());
        for (const auto& effect : node.effects) {
            effects.push_back(effect.map(embed));
        }
        return Effect<Outer>::merge(std::move(effects));
    }
    template <class Outer>
    static Effect<Outer> mapNode(const Cancellable& node, const std::function<Outer(Action)>& embed) {
        return node.effect->map(embed).cancellable(node.id, node.cancelInFlight);
    }
    template <class Outer>
    static Effect<Outer> mapNode(const Cancel& node, const std::function<Outer(Action)>&) {
        return Effect<Outer>::cancel(node.id);
    }

    Node m_node;
};

} // namespace Reducer
