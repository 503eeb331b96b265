#include "Log.h"

#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Plinth/Diagnosing/DiagnosticsManager.h"

namespace Log {

using Platform::UnifiedLog::Level;

namespace {

const QString warningPrefix = QStringLiteral("🟡 ");
const QString errorPrefix = QStringLiteral("🔴 ");

} // namespace

void info(const Site& site, const QString& message) {
    DiagnosticsManager::log(message, site.file, site.function, site.line);
    Platform::UnifiedLog::write(site.component, Level::Info, message);
}

void warning(const Site& site, const QString& message) {
    DiagnosticsManager::log(warningPrefix + message, site.file, site.function, site.line);
    Platform::UnifiedLog::write(site.component, Level::Error, message);
}

void error(const Site& site, const QString& message) {
    DiagnosticsManager::log(errorPrefix + message, site.file, site.function, site.line);
    Platform::UnifiedLog::write(site.component, Level::Error, message);
}

void error(const Site& site, const Error& error, const QString& message) {
    DiagnosticsManager::log(error, errorPrefix + message, site.file, site.function, site.line);
    Platform::UnifiedLog::write(site.component, Level::Error,
                                message + QStringLiteral(": ") + error.toString());
}

void error(const Site& site, const Error& error) {
    DiagnosticsManager::log(error, site.file, site.function, site.line);
    Platform::UnifiedLog::write(site.component, Level::Error, error.toString());
}

} // namespace Log
