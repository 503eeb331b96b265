#pragma once

#include "Plinth/ErrorTracking/ErrorHandler.h"

// Hands errors to error reporting, for code that takes any ErrorHandler.
class ErrorTrackingReporter : public ErrorHandler {
public:
    void handle(const Error& error, const QVariantMap& context) override;
};
