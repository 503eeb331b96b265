#pragma once

#include "Plinth/Diagnosing/DiagnosticsPresentationCopy.h"

// The texts of the diagnostics report's save panel and reminder alert, resolved now; the alert's message
// is resolved each time it is shown, with the report's file name.
DiagnosticsPresentationCopy diagnosticsPresentationCopy();
