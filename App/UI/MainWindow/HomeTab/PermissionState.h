/*
 * Gives the setup page one value type for permissions whose services report them in different
 * forms. The from() overloads translate each service's status, and the factories pair a kind with
 * its text, which stays empty except for errors.
 */
#pragma once

#include <ostream>

#include <QString>

#include "DatabaseSetup/ShortcutsDB/Permissions/SecurityScopedFolderBookmarkStatus.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorStatus.h"
#include "WorkflowRunner/Permissions/AutomationPermissionStatus.h"

// One permission as the setup page shows it, whichever service holds it.
struct PermissionState {
    // operator<< uses these values as positions in its table of names, so a change here needs the
    // same change there.
    enum class Kind { error, unknown, notRequested, granted, denied };

    Kind kind = Kind::unknown;
    // What went wrong; only for Kind::error.
    QString errorText;

    static PermissionState error(QString text) { return {Kind::error, std::move(text)}; }
    static PermissionState unknown() { return {Kind::unknown, {}}; }
    static PermissionState notRequested() { return {Kind::notRequested, {}}; }
    static PermissionState granted() { return {Kind::granted, {}}; }
    static PermissionState denied() { return {Kind::denied, {}}; }

    bool isGranted() const { return kind == Kind::granted; }
    // Compares the text too: two errors with different messages are different states.
    bool operator==(const PermissionState&) const = default;

    static PermissionState from(const SecurityScopedFolderBookmarkStatus& folder);
    static PermissionState from(AutomationPermissionStatus automation);
    static PermissionState from(const ShortcutsInspectorStatus& accessibility);
};

std::ostream& operator<<(std::ostream& out, const PermissionState& state);
