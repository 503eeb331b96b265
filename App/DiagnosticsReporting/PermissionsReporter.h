#pragma once

#include "Plinth/Diagnosing/DiagnosticsReporting.h"

// The report section "Quillet Permissions": the permission summary, the consent to automate Shortcuts
// Events and the grant of the Shortcuts folder, as they are when the report is made.
class PermissionsReporter : public DiagnosticsReporting {
public:
    DiagnosticsSection report() const override;
};
