#pragma once

// The user's answer on whether Quillet may automate "Shortcuts Events", as far as it can be known.
enum class AutomationPermissionStatus {
    closed,      // the target is not running, so nothing could be determined
    granted,     // the user allowed automation
    notPrompted, // the user has not been asked yet
    denied,      // the user refused, or the query failed in any other way
};

// The status a consent-query result stands for.
AutomationPermissionStatus automationPermissionStatus(int consentResult);
