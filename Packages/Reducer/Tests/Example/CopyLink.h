#pragma once

#include <ostream>
#include <variant>

#include <QString>

#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Reducer/Dependency.h"
#include "Reducer/Effect.h"
#include "Reducer/Tests/Example/ClipboardClient.h"

// A link with a copy button that says "Copied" for a moment after each copy.
namespace CopyLink {

inline constexpr double copiedSeconds = 2;

struct State {
    QString link;
    bool copied = false;
    bool operator==(const State&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const State& state) {
    return out << "{link: \"" << state.link.toStdString() << "\", copied: " << state.copied << "}";
}

struct CopyTapped {
    bool operator==(const CopyTapped&) const = default;
};
struct CopiedShownLongEnough {
    bool operator==(const CopiedShownLongEnough&) const = default;
};
using Action = std::variant<CopyTapped, CopiedShownLongEnough>;

enum class EffectId { copiedTimer };

inline Reducer::Effect<Action> reduce(State& state, const Action& action) {
    using Effect = Reducer::Effect<Action>;
    if (std::holds_alternative<CopiedShownLongEnough>(action)) {
        state.copied = false;
        return Effect::none();
    }
    state.copied = true;
    // Read in the reducer, used in the effect: the store's dependencies, not whatever is current later.
    const ClipboardClient clipboard = Reducer::dependency<ClipboardKey>();
    return Effect::run([clipboard, link = state.link](Reducer::Send<Action> send) -> Concurrency::Task<void> {
               clipboard.copy(link);
               co_await Concurrency::sleep(copiedSeconds);
               if (!Concurrency::isCancelled()) {
                   send(CopiedShownLongEnough{});
               }
           })
        // Another copy starts the moment afresh.
        .cancellable(EffectId::copiedTimer, true);
}

} // namespace CopyLink
