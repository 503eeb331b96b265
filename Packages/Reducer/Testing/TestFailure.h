#pragma once

#include <functional>
#include <source_location>
#include <string>

namespace Reducer {

// Where a test store's failures go: GoogleTest's failures unless a test replaces it (to check that
// the store does fail).
using FailureHandler = std::function<void(const std::string& message, std::source_location location)>;

// Adds a non-fatal GoogleTest failure at the location.
void failInGoogleTest(const std::string& message, std::source_location location);

} // namespace Reducer
