#pragma once

#include "Vantry/Vantry/ChangelogStatus.h"

// The policy's verdict at a start: the status, and whether to present the notes after this start.
struct ChangelogEvaluation {
    ChangelogStatus status;
    bool shouldPresent;

    bool operator==(const ChangelogEvaluation& other) const = default;
};
