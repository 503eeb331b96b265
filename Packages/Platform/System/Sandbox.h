#pragma once

#include <QByteArray>
#include <QString>

namespace Platform::System {

// Sandboxed means confined by Flatpak (which places /.flatpak-info in the sandbox) or Snap (which sets
// $SNAP).
bool isSandboxed();
bool isSandboxed(const QString& flatpakInfoPath, const QByteArray& snapVariable);

} // namespace Platform::System
