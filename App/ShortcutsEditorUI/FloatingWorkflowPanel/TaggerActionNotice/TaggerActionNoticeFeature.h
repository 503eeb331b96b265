#pragma once

#include <variant>

#include <QString>

#include "Reducer/Effect.h"

// Whether the workflow the panel follows still holds the legacy Tagger action. Only the newest check
// applies; an answer about another workflow (letter case counts) is ignored.
namespace TaggerActionNoticeFeature {

struct State {
    bool hasTaggerActions = false;
    QString workflowID;
    bool operator==(const State&) const = default;
};

struct CheckForTaggerActions {
    bool operator==(const CheckForTaggerActions&) const = default;
};
struct TaggerActionsDetected {
    QString workflowID;
    bool hasTaggerActions = false;
    bool operator==(const TaggerActionsDetected&) const = default;
};
using Action = std::variant<CheckForTaggerActions, TaggerActionsDetected>;

enum class CancelID { checkForTaggerActions };

Reducer::Effect<Action> reduce(State& state, const Action& action);

} // namespace TaggerActionNoticeFeature
