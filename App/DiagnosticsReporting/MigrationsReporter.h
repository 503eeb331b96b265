#pragma once

#include "Plinth/Diagnosing/DiagnosticsReporting.h"

// The report section "Quillet Migration": what the legacy-Tagger migration left in the settings.
class MigrationsReporter : public DiagnosticsReporting {
public:
    DiagnosticsSection report() const override;
};
