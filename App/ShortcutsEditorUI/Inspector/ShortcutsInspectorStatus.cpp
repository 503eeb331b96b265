/*
 * Turns a status into text with a switch that has no default, so a kind outside the enum yields an
 * empty string.
 */
#include "ShortcutsInspectorStatus.h"

QString ShortcutsInspectorStatus::description() const {
    switch (kind) {
    case Kind::error:
        return QStringLiteral("error(\"%1\")").arg(message);
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::monitoring:
        return QStringLiteral("monitoring");
    case Kind::permissionDenied:
        return QStringLiteral("permissionDenied");
    }
    return {};
}
