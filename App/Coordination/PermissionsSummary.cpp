/*
 * Each permission reader connects to its shared object before it returns the value, so update()
 * both computes the summary and adds to the reports that will call it again. The constructor
 * computes nothing itself: it starts a coroutine whose first value sets off the first update(). A
 * missing permission ends the pass, and the readers after it are not called in that pass.
 */
#include "PermissionsSummary.h"

#include "Concurrency/AsyncStream.h"
#include "Concurrency/MainThread.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/Diagnosing/Log.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/AppState.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"
#include "WorkflowRunner/WorkflowRunners.h"

QUILLET_LOG_COMPONENT("PermissionsSummary")

using Concurrency::Task;

PermissionsSummary::PermissionsSummary() {
    m_runnerObservation =
        Concurrency::mainThreadTask([this] { return observeRunnerSetting(); }).boundTo(this);
}

PermissionsSummary::~PermissionsSummary() = default;

void PermissionsSummary::update() {
    bool granted = isFolderAccessGranted();
    if (granted &&
        Platform::UserDefaults::standard()->boolForKey(WorkflowRunners::useAppleScriptWorkflowRunnerKey)) {
        // With the other runner this step is skipped, so a missing consent leaves the result true.
        granted = isConsentGranted();
    }
    // Read last: the first read creates the editor companion's state.
    if (granted) {
        granted = isAccessibilityGranted();
    }
    AppState::shared().setAllPermissionsGranted(granted);
}

bool PermissionsSummary::isFolderAccessGranted() {
    ShortcutsFolderAccess& access = ShortcutsFolderAccess::shared();
    // Connects once per instance, because update() comes through here at each report and would
    // otherwise add a connection each time. A replaced shared object differs from the one
    // remembered and is followed anew.
    if (m_followedAccess != &access) {
        m_followedAccess = &access;
        connect(&access, &ShortcutsFolderAccess::isGrantedSet, this, &PermissionsSummary::update);
    }
    return access.isGranted();
}

bool PermissionsSummary::isConsentGranted() {
    AutomationPermissions& consent = AutomationPermissions::shared();
    if (m_followedConsent != &consent) {
        m_followedConsent = &consent;
        connect(&consent, &AutomationPermissions::isGrantedSet, this, &PermissionsSummary::update);
    }
    return consent.isGranted();
}

bool PermissionsSummary::isAccessibilityGranted() {
    ShortcutsInspectorState& companion = ShortcutsInspectorState::shared();
    if (m_followedCompanion != &companion) {
        m_followedCompanion = &companion;
        m_companionObservation.start(&companion, &ShortcutsInspectorState::statusChanged, this,
                                     [this] { update(); });
    }
    // Only an outright denial counts as missing; a status other than that passes.
    return companion.status() != ShortcutsInspectorStatus::permissionDenied();
}

Task<void> PermissionsSummary::observeRunnerSetting() {
    const auto defaults = Platform::UserDefaults::standard();
    const QString key = WorkflowRunners::useAppleScriptWorkflowRunnerKey;
    const auto stream = Concurrency::AsyncStream<bool>::make();
    const auto& values = stream.first;
    const auto continuation = stream.second;
    // Put in by hand, so the loop's first pass computes the summary without waiting for a change.
    continuation.yield(defaults->boolForKey(key));
    // The connection lives inside the store, so the store is not kept alive from there.
    defaults->observe(key, this, [store = defaults.get(), key, continuation] {
        continuation.yield(store->boolForKey(key));
    });
    // The condition asks whether a value came, not what it is: a yielded false still recomputes,
    // and update() reads the setting afresh.
    while (co_await values.next()) {
        QLOG_INFO(QStringLiteral("Workflow runner setting changed, recomputing permissions"));
        update();
    }
}
