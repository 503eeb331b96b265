#include "SetupDependencies.h"

#include <optional>

#include "Platform/UserDefaults/UserDefaults.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"
#include "WorkflowRunner/WorkflowRunners.h"

namespace {

std::optional<AccessibilityPermissionsClient>& installedAccessibilityClient() {
    static std::optional<AccessibilityPermissionsClient> client;
    return client;
}

} // namespace

ShortcutsFolderAccessKey::Value ShortcutsFolderAccessKey::liveValue() {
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
        return *installed;
    }
    return {[] { return ShortcutsInspectorStatus{}; }, []() -> Concurrency::Task<void> { co_return; }, [] {}};
}

void AccessibilityPermissionsKey::setLiveValue(Value client) {
    installedAccessibilityClient() = std::move(client);
}

UserDefaultsClientKey::Value UserDefaultsClientKey::liveValue() {
    return {[] {
        return Platform::UserDefaults::standard()->boolForKey(
            WorkflowRunners::useAppleScriptWorkflowRunnerKey, false);
    }};
}
