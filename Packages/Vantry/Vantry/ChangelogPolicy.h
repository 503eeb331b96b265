#pragma once

#include <optional>

#include <QString>

#include "Vantry/Vantry/ChangelogDocument.h"
#include "Vantry/Vantry/ChangelogEvaluation.h"
#include "Vantry/Vantry/LaunchContext.h"

// The rule for the release notes at a start; a pure function of its inputs.
class ChangelogPolicy {
public:
    ChangelogPolicy() = delete;

    // No document: unavailable. No stored checksum, or the same one (compared exactly): current. Otherwise
    // unread, presented after a launch the user started, never after one in the background, and after a
    // restored one as configured.
    static ChangelogEvaluation evaluate(const std::optional<ChangelogDocument>& document,
                                        const std::optional<QString>& acknowledgedChecksum,
                                        LaunchContext launchContext, bool presentsOnRestoredLaunch);
};
