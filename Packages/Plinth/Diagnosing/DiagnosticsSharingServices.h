#pragma once

#include <functional>
#include <memory>

#include "Plinth/Diagnosing/DiagnosticsAlert.h"
#include "Plinth/Diagnosing/DiagnosticsLog.h"

namespace Platform {
class SavePanel;
namespace Sharing {
class EmailComposer;
class FileRevealer;
} // namespace Sharing
} // namespace Platform

// What the diagnostics manager works with: its log and the desktop services that save and share the
// report. live() gives the real ones; tests put doubles in their place.
struct DiagnosticsSharingServices {
    std::shared_ptr<DiagnosticsLog> log;
    // None when the system has no compose-e-mail service.
    std::shared_ptr<Platform::Sharing::EmailComposer> emailComposer;
    std::shared_ptr<Platform::Sharing::FileRevealer> fileRevealer;
    std::shared_ptr<Platform::SavePanel> savePanel;
    // Shows the alert modally; returns once it is closed.
    std::function<void(const DiagnosticsAlert& alert)> showAlert;
    std::function<bool()> isSandboxed;

    static DiagnosticsSharingServices live();
};
