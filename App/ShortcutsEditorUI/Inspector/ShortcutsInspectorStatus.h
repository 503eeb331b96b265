#pragma once

#include <QString>

// How far the editor companion follows the Shortcuts editor. Equal when the cases match and, for an
// error, the messages too.
struct ShortcutsInspectorStatus {
    enum class Kind { error, idle, monitoring, permissionDenied };

    Kind kind = Kind::idle;
    // Only for an error.
    QString message;

    static ShortcutsInspectorStatus error(QString message) { return {Kind::error, std::move(message)}; }
    static ShortcutsInspectorStatus idle() { return {Kind::idle, {}}; }
    static ShortcutsInspectorStatus monitoring() { return {Kind::monitoring, {}}; }
    static ShortcutsInspectorStatus permissionDenied() { return {Kind::permissionDenied, {}}; }

    bool operator==(const ShortcutsInspectorStatus& other) const {
        return kind == other.kind && (kind != Kind::error || message == other.message);
    }

    // The case name; an error with its message quoted in parentheses: error("…").
    QString description() const;
};
