/*
 * Funnels every logging call into one write to the unified log, passing the component, the level
 * and the place of the call. The overloads that take an error turn it into text first.
 */
#include "Log.h"

#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Log {

using Platform::UnifiedLog::Level;

namespace {

void write(const Site& site, Level level, const QString& message) {
    Platform::UnifiedLog::write(site.component, level, message, {site.file, site.function, site.line});
}

} // namespace

void info(const Site& site, const QString& message) {
    write(site, Level::Info, message);
}

void warning(const Site& site, const QString& message) {
    write(site, Level::Warning, message);
}

void error(const Site& site, const QString& message) {
    write(site, Level::Error, message);
}

void error(const Site& site, const Error& error, const QString& message) {
    // The message leads and the error follows, as in "Failed to save: disk full".
    write(site, Level::Error, message + QStringLiteral(": ") + error.toString());
}

void error(const Site& site, const Error& error) {
    write(site, Level::Error, error.toString());
}

} // namespace Log
