#pragma once

#include <optional>
#include <ostream>
#include <variant>

#include <QString>

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Reducer/Effect.h"
#include "UI/MainWindow/HomeTab/PermissionState.h"

// The setup behind the Home page: the three permissions Quillet needs (the Shortcuts folder, the consent
// to automate Shortcuts Events while the AppleScript runner is chosen, accessibility for the panel), each
// asked for on request and read again every second while the page is on screen. It owns no permission:
// the services hold them and recompute the application's summary themselves.
namespace SetupFeature {

struct State {
    PermissionState folderAccess;
    PermissionState automationPermissions;
    PermissionState accessibilityPermissions;
    // A request started from the page is under way; the page's request buttons wait meanwhile.
    bool isRequestingPermission = false;
    // Why the last folder request failed; the page shows it until dismissed.
    std::optional<QString> folderError;
    // Whether the consent counts for completion: the AppleScript runner is chosen.
    bool needsAutomationPermissions = true;

    bool allRequiredPermissionsGranted() const;
    bool operator==(const State&) const = default;
};
std::ostream& operator<<(std::ostream& out, const State& state);

struct FolderAccessResponse {
    FolderAccessRequestResult result;
    bool operator==(const FolderAccessResponse&) const = default;
};
struct PermissionStatesLoaded {
    SecurityScopedFolderBookmarkStatus folder;
    AutomationPermissionStatus automation;
    ShortcutsInspectorStatus accessibility;
    bool operator==(const PermissionStatesLoaded&) const = default;
};
struct OnAppear {
    bool operator==(const OnAppear&) const = default;
};
struct OnDisappear {
    bool operator==(const OnDisappear&) const = default;
};
struct RequestFolderAccess {
    bool operator==(const RequestFolderAccess&) const = default;
};
struct RequestAutomationPermissions {
    bool operator==(const RequestAutomationPermissions&) const = default;
};
struct RequestAccessibilityPermissions {
    bool operator==(const RequestAccessibilityPermissions&) const = default;
};
struct AutomationPermissionsResponse {
    bool operator==(const AutomationPermissionsResponse&) const = default;
};
struct DismissFolderError {
    bool operator==(const DismissFolderError&) const = default;
};
struct UpdatePermissionStates {
    bool operator==(const UpdatePermissionStates&) const = default;
};
struct UpdateAutomationRequirement {
    bool operator==(const UpdateAutomationRequirement&) const = default;
};
struct ResetFolderAccess {
    bool operator==(const ResetFolderAccess&) const = default;
};
struct ResetAutomationPermissions {
    bool operator==(const ResetAutomationPermissions&) const = default;
};
struct ResetAllPermissions {
    bool operator==(const ResetAllPermissions&) const = default;
};
struct StartPeriodicPermissionCheck {
    bool operator==(const StartPeriodicPermissionCheck&) const = default;
};
struct StopPeriodicPermissionCheck {
    bool operator==(const StopPeriodicPermissionCheck&) const = default;
};

using Action =
    std::variant<FolderAccessResponse, PermissionStatesLoaded, OnAppear, OnDisappear, RequestFolderAccess,
                 RequestAutomationPermissions, RequestAccessibilityPermissions, AutomationPermissionsResponse,
                 DismissFolderError, UpdatePermissionStates, UpdateAutomationRequirement, ResetFolderAccess,
                 ResetAutomationPermissions, ResetAllPermissions, StartPeriodicPermissionCheck,
                 StopPeriodicPermissionCheck>;
std::ostream& operator<<(std::ostream& out, const Action& action);

enum class CancelID { permissionCheck };

// Seconds between two loads while the page is on screen.
inline constexpr double permissionCheckInterval = 1;

Reducer::Effect<Action> reduce(State& state, const Action& action);

} // namespace SetupFeature
