/*
 * Checks for the marks of Flatpak and Snap; the overload with parameters lets tests supply both.
 */
#include "Sandbox.h"

#include <QFileInfo>

namespace Platform::System {

bool isSandboxed() {
    return isSandboxed(QStringLiteral("/.flatpak-info"), qgetenv("SNAP"));
}

bool isSandboxed(const QString& flatpakInfoPath, const QByteArray& snapVariable) {
    // An unset SNAP reads as empty, so unset and empty both mean no Snap.
    return QFileInfo::exists(flatpakInfoPath) || !snapVariable.isEmpty();
}

} // namespace Platform::System
