#include "LinuxAppleEvents.h"

#include <QProcess>

namespace Platform {

const QString LinuxAppleEvents::defaultConsentToolPath = QStringLiteral("/usr/bin/tccutil");

LinuxAppleEvents::LinuxAppleEvents(QString consentToolPath)
    : m_consentToolPath(std::move(consentToolPath)) {}

Concurrency::Task<void> LinuxAppleEvents::openTargetApplication(const QString&) {
    // Nothing on Linux is an Apple Events target, so there is never one to open.
    co_return;
}

int LinuxAppleEvents::determinePermissionToAutomate(const QString&, bool) {
    return procNotFound;
}

AppleScriptOutcome LinuxAppleEvents::executeAppleScript(const QString&) {
    return AppleScriptOutcome::failed({
        {QStringLiteral("NSAppleScriptErrorMessage"),
         QStringLiteral("AppleScript is not available on Linux, so no Apple Event was sent. "
                        "Use the command-line workflow runner instead.")},
        {QStringLiteral("NSAppleScriptErrorNumber"), scriptingUnavailable},
    });
}

std::optional<Error> LinuxAppleEvents::resetAutomationConsent(const QString& appBundleID) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(m_consentToolPath, {QStringLiteral("reset"), QStringLiteral("AppleEvents"), appBundleID});
    if (!process.waitForStarted(-1)) {
        return Error(QStringLiteral("ProcessError"), static_cast<int>(process.error()),
                     QStringLiteral("Unable to start %1: %2").arg(m_consentToolPath, process.errorString()));
    }
    // Its exit status and output say nothing we act on; the next consent query tells the outcome.
    process.waitForFinished(-1);
    return std::nullopt;
}

} // namespace Platform
