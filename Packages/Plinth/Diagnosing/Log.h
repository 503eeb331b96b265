#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

// Every log call is one line of the unified log (Platform/UnifiedLog), the one path every component logs
// through: it reaches the component's category, without prefix, and the diagnostics log once the
// DiagnosticsManager has set it up (warnings prefixed "🟡 ", errors "🔴 ").
//
// A source file names its component once, after its includes:
//     QUILLET_LOG_COMPONENT("WorkspaceNotificationManager")
// and then logs with QLOG_INFO(message), QLOG_WARNING(message), QLOG_ERROR(message),
// QLOG_ERROR_WITH(error, message) and QLOG_ERROR_ONLY(error).
namespace Log {

struct Site {
    const char* component;
    const char* file;
    const char* function;
    unsigned line;
};

void info(const Site& site, const QString& message);
void warning(const Site& site, const QString& message);
void error(const Site& site, const QString& message);
void error(const Site& site, const Error& error, const QString& message);
void error(const Site& site, const Error& error);

} // namespace Log

#define QUILLET_LOG_COMPONENT(name)                                                                          \
    namespace {                                                                                              \
    [[maybe_unused]] constexpr const char* quilletLogComponent = name;                                       \
    }

#define QUILLET_LOG_SITE                                                                                     \
    (::Log::Site{quilletLogComponent, __FILE__, __func__, static_cast<unsigned>(__LINE__)})
#define QLOG_INFO(msg) ::Log::info(QUILLET_LOG_SITE, (msg))
#define QLOG_WARNING(msg) ::Log::warning(QUILLET_LOG_SITE, (msg))
#define QLOG_ERROR(msg) ::Log::error(QUILLET_LOG_SITE, (msg))
#define QLOG_ERROR_WITH(err, msg) ::Log::error(QUILLET_LOG_SITE, (err), (msg))
#define QLOG_ERROR_ONLY(err) ::Log::error(QUILLET_LOG_SITE, (err))
