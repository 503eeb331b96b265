/*
 * Compares application identity: a known process never matches an unknown one, even when both
 * carry the same identifier.
 */
#include "RunningApplication.h"

namespace Platform {

bool RunningApplication::isSameApplication(const RunningApplication& other) const {
    if (processIdentifier != 0 || other.processIdentifier != 0) {
        return processIdentifier == other.processIdentifier;
    }
    return bundleIdentifier.has_value() && bundleIdentifier == other.bundleIdentifier;
}

} // namespace Platform
