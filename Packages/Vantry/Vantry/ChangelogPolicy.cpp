/*
 * Tests the document first, then the checksum, then the launch context, so shouldPresent can be
 * true only together with an unread status.
 */
#include "ChangelogPolicy.h"

ChangelogEvaluation ChangelogPolicy::evaluate(const std::optional<ChangelogDocument>& document,
                                              const std::optional<QString>& acknowledgedChecksum,
                                              LaunchContext launchContext, bool presentsOnRestoredLaunch) {
    if (!document) {
        return {ChangelogStatus::unavailable(), false};
    }
    // The order matters: the checksum may be dereferenced only once it is known to exist. A stored
    // empty string counts as existing and is compared like any other.
    if (!acknowledgedChecksum || *acknowledgedChecksum == document->checksum()) {
        return {ChangelogStatus::current(), false};
    }
    bool shouldPresent = false;
    switch (launchContext) {
    case LaunchContext::userInitiated:
        shouldPresent = true;
        break;
    case LaunchContext::backgroundAutomation:
        shouldPresent = false;
        break;
    case LaunchContext::restored:
        shouldPresent = presentsOnRestoredLaunch;
        break;
    }
    return {ChangelogStatus::unread(document->summary()), shouldPresent};
}
