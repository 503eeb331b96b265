#pragma once

#include <variant>

#include <QString>

#include "Reducer/Effect.h"

// The run link of the floating panel: a copy puts the edited workflow's link on the clipboard, in the
// preferred form or, with Shift held, the other one, and confirms it for a second, during which the button
// cannot be pressed again.
namespace RunWorkflowLinkFeature {

inline constexpr double copySuccessSeconds = 1.0;

struct State {
    QString workflowID;
    bool showCopySuccess = false;
    bool operator==(const State&) const = default;
};

struct CopyTapped {
    bool operator==(const CopyTapped&) const = default;
};
struct CopySuccessShownLongEnough {
    bool operator==(const CopySuccessShownLongEnough&) const = default;
};
using Action = std::variant<CopyTapped, CopySuccessShownLongEnough>;

Reducer::Effect<Action> reduce(State& state, const Action& action);

} // namespace RunWorkflowLinkFeature
