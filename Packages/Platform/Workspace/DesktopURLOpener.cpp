#include "DesktopURLOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform {

namespace {

std::optional<Error> failed(const Error& error) {
    UnifiedLog::write("URLOpener", UnifiedLog::Level::Error, error.description());
    return error;
}

} // namespace

std::optional<Error> DesktopURLOpener::tryOpen(const QUrl& url) {
    if (!url.isValid()) {
        return failed(error(Failure::invalidAddress, url));
    }
    // Checked here: the launch that fails on it would log the whole address.
    if (const auto refusal = lengthRefusal(url)) {
        return failed(*refusal);
    }
    // QDesktopServices needs the GUI platform; a process without it has no desktop handler to ask.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return failed(error(Failure::noDesktopSession, url));
    }
    if (!QDesktopServices::openUrl(url)) {
        return failed(error(Failure::notHandled, url));
    }
    return std::nullopt;
}

} // namespace Platform
