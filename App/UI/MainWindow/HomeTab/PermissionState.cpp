/*
 * Maps the status types of three services onto the one PermissionState the setup page uses, and
 * prints that state. The switches have no default branch, so a compiler can warn when a status
 * gains a value; the cases that break are answered after the switch.
 */
#include "PermissionState.h"

#include "Plinth/Localization/Localized.h"

PermissionState PermissionState::from(const SecurityScopedFolderBookmarkStatus& folder) {
    switch (folder.kind()) {
    case SecurityScopedFolderBookmarkStatus::Kind::none:
        return notRequested();
    case SecurityScopedFolderBookmarkStatus::Kind::granted:
        return granted();
    case SecurityScopedFolderBookmarkStatus::Kind::error:
        break;
    }
    // An error without an underlying cause still becomes the error state, with an empty text.
    return error(folder.underlyingError() ? folder.underlyingError()->description() : QString());
}

PermissionState PermissionState::from(AutomationPermissionStatus automation) {
    switch (automation) {
    case AutomationPermissionStatus::granted:
        return granted();
    case AutomationPermissionStatus::notPrompted:
        return notRequested();
    // A closed question counts as a refusal, not as one never asked.
    case AutomationPermissionStatus::closed:
    case AutomationPermissionStatus::denied:
        break;
    }
    return denied();
}

PermissionState PermissionState::from(const ShortcutsInspectorStatus& accessibility) {
    switch (accessibility.kind) {
    // Idle counts as granted, so a default-made status, as the fallback accessibility client
    // returns, does not hold up the setup.
    case ShortcutsInspectorStatus::Kind::idle:
    case ShortcutsInspectorStatus::Kind::monitoring:
        return granted();
    case ShortcutsInspectorStatus::Kind::permissionDenied:
        return denied();
    case ShortcutsInspectorStatus::Kind::error:
        break;
    }
    // The tracking's own message is not for the user.
    return error(localized("error.accessibility.monitoring", "Accessibility error occurred",
                           "Error description stored in setup state when monitoring the Shortcuts editor "
                           "through the desktop's accessibility interface fails."));
}

std::ostream& operator<<(std::ostream& out, const PermissionState& state) {
    // Indexed by the number of the Kind, so the order must match the enum: granted is 3 and picks
    // the fourth name.
    static const char* const names[] = {"error", "unknown", "notRequested", "granted", "denied"};
    out << names[static_cast<int>(state.kind)];
    if (state.kind == PermissionState::Kind::error) {
        out << "(\"" << state.errorText.toStdString() << "\")";
    }
    return out;
}
