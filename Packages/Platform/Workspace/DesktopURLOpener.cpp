#include "DesktopURLOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform {

// Addresses may carry workflow input or exported data in their query, so only the scheme is logged.
bool DesktopURLOpener::open(const QUrl& url) {
    using UnifiedLog::Level;
    if (!url.isValid()) {
        UnifiedLog::write("URLOpener", Level::Error, QStringLiteral("Not a valid address"));
        return false;
    }
    // QDesktopServices needs the GUI platform; a process without it has no desktop handler to ask.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        UnifiedLog::write("URLOpener", Level::Error,
                          QStringLiteral("No desktop session to open a ") + url.scheme() +
                              QStringLiteral(" address"));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        UnifiedLog::write("URLOpener", Level::Error,
                          QStringLiteral("No handler opened a ") + url.scheme() + QStringLiteral(" address"));
        return false;
    }
    return true;
}

} // namespace Platform
