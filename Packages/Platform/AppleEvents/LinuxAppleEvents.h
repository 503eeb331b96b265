#pragma once

#include "Platform/AppleEvents/AppleEvents.h"

namespace Platform {

// Linux has no Apple Events: no application can be an Apple Events target, so the consent query answers
// as for a target that is not running, and every script fails with an error saying why. Resetting the
// answers still starts the consent tool, as on the platform; where it is missing, that is the start error.
class LinuxAppleEvents : public AppleEvents {
public:
    static const QString defaultConsentToolPath;

    explicit LinuxAppleEvents(QString consentToolPath = defaultConsentToolPath);

    Concurrency::Task<void> openTargetApplication(const QString& bundleID) override;
    int determinePermissionToAutomate(const QString& targetBundleID, bool askUser) override;
    AppleScriptOutcome executeAppleScript(const QString& source) override;
    std::optional<Error> resetAutomationConsent(const QString& appBundleID) override;

    // errOSASystemError: the scripting system itself is unavailable.
    static constexpr int scriptingUnavailable = -1750;

private:
    QString m_consentToolPath;
};

} // namespace Platform
