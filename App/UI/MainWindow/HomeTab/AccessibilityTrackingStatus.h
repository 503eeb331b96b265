#pragma once

#include <QString>

// How the following of the Shortcuts editor through the accessibility interface stands, as far as the
// setup reads it: idle and monitoring both mean the permission is there.
struct AccessibilityTrackingStatus {
    enum class Kind { idle, monitoring, permissionDenied, error };

    Kind kind = Kind::idle;
    // The tracking's own message; only for Kind::error, and never shown.
    QString message;

    bool operator==(const AccessibilityTrackingStatus&) const = default;
};
