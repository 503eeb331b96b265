#pragma once

#include <functional>

#include <QString>

#include "Platform/ErrorReporting/ErrorReportingOptions.h"
#include "Platform/ErrorReporting/ErrorReportingScope.h"
#include "Plinth/CustomProtocols/Error.h"

namespace Platform::ErrorReporting {

// The crash and error reporting client the application talks to. Every operation may be called from any
// thread and never fails towards the caller. Events captured before start() are dropped.
class Client {
public:
    virtual ~Client() = default;

    virtual void start(const Options& options) = 0;
    // Each returns the new event's identifier, or the empty text when the event was dropped.
    virtual QString captureMessage(const QString& message) = 0;
    virtual QString captureError(const Error& error) = 0;
    // Runs the step on the shared scope; a capture made inside the step sees exactly what it set.
    virtual void configureScope(const std::function<void(Scope&)>& configure) = 0;
};

} // namespace Platform::ErrorReporting
