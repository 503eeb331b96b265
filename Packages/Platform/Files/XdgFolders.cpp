/*
 * Picks the configuration folder, normalising an absolute variable so that "/srv/config/" comes
 * back as "/srv/config".
 */
#include "XdgFolders.h"

#include <QDir>

namespace Platform::Files {

QString configHome() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configured)) {
        return QDir::cleanPath(configured);
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace Platform::Files
