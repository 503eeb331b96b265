#pragma once

#include "Plinth/Diagnosing/DiagnosticsSection.h"

// Supplies one section of the diagnostics report, built afresh each time the report is made.
class DiagnosticsReporting {
public:
    virtual ~DiagnosticsReporting() = default;

    // Main thread.
    virtual DiagnosticsSection report() const = 0;
};
