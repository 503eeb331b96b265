#pragma once

#include <optional>

#include "Plinth/CustomProtocols/Error.h"

namespace Platform {

// Whether the application starts by itself when the user logs in.
class LoginItems {
public:
    virtual ~LoginItems() = default;

    virtual bool isEnabled() const = 0;
    // Registers or unregisters the application; returns the error when that fails (nothing changed then).
    virtual std::optional<Error> setEnabled(bool enabled) = 0;
};

} // namespace Platform
