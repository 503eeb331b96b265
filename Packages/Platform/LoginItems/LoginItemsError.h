#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

namespace Platform {

enum class LoginItemsError {
    registrationFailed = 1,
    unregistrationFailed = 2,
};

// The error with its description; reason says what the system reported.
Error loginItemsError(LoginItemsError code, const QString& reason);

} // namespace Platform
