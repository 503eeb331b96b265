/*
 * Builds the live and test clients through which the setup feature reaches permissions and
 * settings. The live ones wrap shared services in small functions; the accessibility one is
 * instead whatever client setLiveValue() has stored, with an inert fallback. The test ones report
 * a fault that names the call made without an override.
 */
#include "SetupDependencies.h"

#include <optional>

#include "Platform/UserDefaults/UserDefaults.h"
#include "Reducer/Fault.h"
#include "Reducer/Unimplemented.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"
#include "WorkflowRunner/WorkflowRunners.h"

namespace {

std::optional<AccessibilityPermissionsClient>& installedAccessibilityClient() {
    // A function-local static is made on first use, so installing a client does not depend on the
    // order in which globals are initialised.
    static std::optional<AccessibilityPermissionsClient> client;
    return client;
}

} // namespace

ShortcutsFolderAccessKey::Value ShortcutsFolderAccessKey::liveValue() {
    // The functions are matched to the client's fields by position: status, request, reset. Each
    // looks the service up when called, so making the client does not touch it.
    return {[] { return ShortcutsFolderAccess::shared().status(); },
            [] { return ShortcutsFolderAccess::shared().requestFolderAccess(); },
            [] {
                ShortcutsFolderAccess& access = ShortcutsFolderAccess::shared();
                access.setBookmarkBase64(std::nullopt);
                access.setBookmarkURL(std::nullopt);
            }};
}

AutomationPermissionsKey::Value AutomationPermissionsKey::liveValue() {
    return {[] { return AutomationPermissions::shared().status(); },
            [] { AutomationPermissions::shared().requestPermission(); },
            [] { AutomationPermissions::shared().reset(); }};
}

AccessibilityPermissionsKey::Value AccessibilityPermissionsKey::liveValue() {
    if (const auto& installed = installedAccessibilityClient()) {
        // Returns a copy: a client installed later reaches only values made after that.
        return *installed;
    }
    // A default-made status is idle, and the check finishes at once, so a load that awaits it goes
    // on without delay.
    return {[] { return ShortcutsInspectorStatus{}; }, []() -> Concurrency::Task<void> { co_return; }, [] {}};
}

void AccessibilityPermissionsKey::setLiveValue(Value client) {
    installedAccessibilityClient() = std::move(client);
}

UserDefaultsClientKey::Value UserDefaultsClientKey::liveValue() {
    // Read at each call, so a changed setting shows the next time the setup asks.
    return {[] {
        return Platform::UserDefaults::standard()->boolForKey(
            WorkflowRunners::useAppleScriptWorkflowRunnerKey, false);
    }};
}

ShortcutsFolderAccessKey::Value ShortcutsFolderAccessKey::testValue() {
    // Its answers have no empty form: each fails the test and answers as without a grant.
    return {
        [] {
            Reducer::reportFault("Unimplemented: ShortcutsFolderAccessClient.status was called without an "
                                 "override");
            return SecurityScopedFolderBookmarkStatus::none();
        },
        []() -> Concurrency::Task<FolderAccessRequestResult> {
            Reducer::reportFault("Unimplemented: ShortcutsFolderAccessClient.requestFolderAccess was called "
                                 "without an override");
            // A failed result rather than an empty one, so a reducer under test takes its error
            // path and then loads the states again.
            co_return FolderAccessRequestResult::failure(
                SecurityScopedFolderBookmarkError::userCancelledPermissionsDialog);
        },
        Reducer::unimplemented<void()>("ShortcutsFolderAccessClient.resetFolderAccess")};
}

AutomationPermissionsKey::Value AutomationPermissionsKey::testValue() {
    return {Reducer::unimplemented<AutomationPermissionStatus()>("AutomationPermissionsClient.status"),
            Reducer::unimplemented<void()>("AutomationPermissionsClient.requestPermission"),
            Reducer::unimplemented<void()>("AutomationPermissionsClient.reset")};
}

AccessibilityPermissionsKey::Value AccessibilityPermissionsKey::testValue() {
    return {Reducer::unimplemented<ShortcutsInspectorStatus()>("AccessibilityPermissionsClient.status"),
            Reducer::unimplemented<Concurrency::Task<void>()>(
                "AccessibilityPermissionsClient.checkAccessibilityPermissions"),
            Reducer::unimplemented<void()>("AccessibilityPermissionsClient.requestAccessibilityPermissions")};
}

UserDefaultsClientKey::Value UserDefaultsClientKey::testValue() {
    return {Reducer::unimplemented<bool()>("UserDefaultsClient.useAppleScriptWorkflowRunner")};
}
