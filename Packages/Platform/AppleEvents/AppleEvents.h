#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "Concurrency/Task.h"
#include "Platform/AppleEvents/AppleScriptOutcome.h"
#include "Plinth/CustomProtocols/Error.h"

namespace Platform {

// Apple Events as Quillet uses them: whether the user lets us automate another application, running
// AppleScript, and forgetting the user's answers. Consent results keep the platform's codes.
class AppleEvents {
public:
    static constexpr int noErr = 0;
    static constexpr int procNotFound = -600;
    static constexpr int errAEEventNotPermitted = -1743;
    static constexpr int errAEEventWouldRequireUserConsent = -1744;

    virtual ~AppleEvents();

    // The live form unless one was set; created on first request.
    static std::shared_ptr<AppleEvents> shared();
    // Start-up and tests put another in place; nullptr lets the next request create the live one.
    static void setShared(std::shared_ptr<AppleEvents> appleEvents);

    // Opens the target application when it is installed and completes once it has opened; completes at
    // once when it is not installed. A failure to open is not reported: the consent query tells.
    // Main thread.
    virtual Concurrency::Task<void> openTargetApplication(const QString& bundleID) = 0;

    // Whether we may send any event to the target: one of the codes above or another error code. Only a
    // running target can answer. With askUser, a user who has not answered yet is asked, and the call
    // returns once they have. Main thread.
    virtual int determinePermissionToAutomate(const QString& targetBundleID, bool askUser) = 0;

    // Compiles and runs the script, waiting for it to finish. Any thread.
    virtual AppleScriptOutcome executeAppleScript(const QString& source) = 0;

    // Forgets the user's answers about this application automating others, so they are asked again.
    // Blocks until done; gives the error when the reset could not even be started.
    virtual std::optional<Error> resetAutomationConsent(const QString& appBundleID) = 0;
};

} // namespace Platform
