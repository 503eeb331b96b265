#pragma once

#include "Plinth/Diagnosing/DiagnosticsReporting.h"

// The report section "Quillet App Settings": launch at login and the menu, hint, window and runner
// settings, each with its default when the user never changed it.
class AppSettingsReporter : public DiagnosticsReporting {
public:
    DiagnosticsSection report() const override;
};
