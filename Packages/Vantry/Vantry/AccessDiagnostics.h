#pragma once

#include <functional>

#include "Vantry/Vantry/AccessDiagnosticEvent.h"

// The one hook through which the service records its steps and failures. Callable from any thread.
struct AccessDiagnostics {
    std::function<void(const AccessDiagnosticEvent&)> record;

    // Records nothing: what the application passes.
    static AccessDiagnostics disabled();
};
