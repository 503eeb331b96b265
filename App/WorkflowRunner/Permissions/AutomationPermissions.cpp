/*
 * Finds out whether automation is allowed and publishes the answer as two observed properties. The
 * constructor, requestPermission() and reset() all go through startDetermination(), which queues
 * determineStatus() on the main thread; that opens the target, queries consent, logs the outcome
 * and sets m_status. Setting m_status sets m_isGranted in turn, and nothing else writes to either,
 * so the two stay in step.
 */
#include "AutomationPermissions.h"

#include "Concurrency/MainThread.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("AutomationPermissions")

namespace {

SharedInstance<AutomationPermissions>& sharedSlot() {
    static SharedInstance<AutomationPermissions> permissions;
    return permissions;
}

QString determinationText(AutomationPermissionStatus status, const QString& bundleID) {
    switch (status) {
    case AutomationPermissionStatus::notPrompted:
        return QStringLiteral("User consent for automating %1 not prompted for yet").arg(bundleID);
    case AutomationPermissionStatus::granted:
        return QStringLiteral("Permissions granted for %1").arg(bundleID);
    case AutomationPermissionStatus::closed:
        return QStringLiteral("Application %1 is not open").arg(bundleID);
    case AutomationPermissionStatus::denied:
        break;
    }
    // Denied leaves the switch to end here. With no default label, compilers can warn when a new
    // status has no case.
    return QStringLiteral("Permission for automating %1 was denied by user").arg(bundleID);
}

} // namespace

AutomationPermissions::AutomationPermissions(std::shared_ptr<Platform::AppleEvents> appleEvents,
                                             QObject* parent)
    : QObject(parent)
    , m_appleEvents(std::move(appleEvents))
    , m_isGranted(this, &AutomationPermissions::isGrantedChanged, false,
                  [this](const bool&) { emit isGrantedSet(); })
    , m_status(this, &AutomationPermissions::statusChanged, AutomationPermissionStatus::notPrompted,
               [this](const AutomationPermissionStatus&) {
                   // m_isGranted is declared before m_status and so already exists when this
                   // writes to it. Going from closed to denied sets false over false, which emits
                   // isGrantedSet() but not isGrantedChanged().
                   m_isGranted.set(status() == AutomationPermissionStatus::granted);
               }) {
    startDetermination(false);
}

AutomationPermissions& AutomationPermissions::shared() {
    return *sharedSlot().get(
        [] { return std::make_unique<AutomationPermissions>(Platform::AppleEvents::shared()); });
}

void AutomationPermissions::resetSharedForTesting() {
    sharedSlot().reset();
}

void AutomationPermissions::requestPermission() {
    startDetermination(true);
}

void AutomationPermissions::reset() {
    // The identifier is this application's own, not the target's in m_bundleID. A failed reset is
    // only logged, and the determination still follows, so status reflects whatever answer is then
    // in force.
    if (const auto error = m_appleEvents->resetAutomationConsent(AppDetails::bundleIdentifier())) {
        QLOG_ERROR_ONLY(*error);
    }
    startDetermination(false);
}

void AutomationPermissions::startDetermination(bool shouldPrompt) {
    // Bound to this object: a determination still under way when it goes away simply ends.
    Concurrency::mainThreadTask([this, shouldPrompt] { return determineStatus(shouldPrompt); }).boundTo(this);
}

Concurrency::Task<void> AutomationPermissions::determineStatus(bool shouldPrompt) {
    // Only a running target can tell its answer.
    co_await m_appleEvents->openTargetApplication(m_bundleID);
    const auto status =
        automationPermissionStatus(m_appleEvents->determinePermissionToAutomate(m_bundleID, shouldPrompt));
    QLOG_INFO(determinationText(status, m_bundleID));
    m_status.set(status);
}
