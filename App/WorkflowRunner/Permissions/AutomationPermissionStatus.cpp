/*
 * Translates the number a consent query returns into a status. A number without a case of its own,
 * such as -50, becomes denied, so an unexpected result never counts as a grant.
 */
#include "AutomationPermissionStatus.h"

#include "Platform/AppleEvents/AppleEvents.h"

AutomationPermissionStatus automationPermissionStatus(int consentResult) {
    switch (consentResult) {
    case Platform::AppleEvents::errAEEventWouldRequireUserConsent:
        return AutomationPermissionStatus::notPrompted;
    case Platform::AppleEvents::noErr:
        return AutomationPermissionStatus::granted;
    case Platform::AppleEvents::procNotFound:
        return AutomationPermissionStatus::closed;
    default:
        return AutomationPermissionStatus::denied;
    }
}
