/*
 * Builds the starting state once, at the first call, and returns copies.
 */
#include "VantryState.h"

VantryState VantryState::initial() {
    static const VantryState state{UpdateAvailability::unknown(), ChangelogStatus::unavailable()};
    return state;
}
