#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

namespace Platform {

enum class FileEventsError {
    creationFailed = 1,
    startFailed = 2,
};

// The error with its description; reason says what the system reported.
Error fileEventsError(FileEventsError code, const QString& folder, const QString& reason);

} // namespace Platform
