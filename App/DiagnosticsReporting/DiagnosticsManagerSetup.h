#pragma once

#include <memory>

#include "Plinth/Diagnosing/DiagnosticsManager.h"

// The shared diagnostics manager with the application's report sections, in this order: permissions,
// application state, settings, migration; the presentation texts; no filters; the application's insights;
// the support address of Info.plist (QuilletSupportEmail). An existing shared manager is returned as it is.
// Main thread, before launching finishes: until then the logging facade drops its messages.
std::shared_ptr<DiagnosticsManager> setUpDiagnosticsManager();

// The same, sharing through the given services when a manager is made (tests).
std::shared_ptr<DiagnosticsManager> setUpDiagnosticsManager(DiagnosticsSharingServices services);
