#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "DiagnosticsLog.h"
#include "Error.h"

// Owns the diagnostics log and is the logging facade's way into it. Until a manager has set the log up
// successfully, the facade drops every event (nothing is buffered or replayed).
class DiagnosticsManager {
public:
    explicit DiagnosticsManager(std::shared_ptr<DiagnosticsLog> log);

    DiagnosticsManager(const DiagnosticsManager&) = delete;
    DiagnosticsManager& operator=(const DiagnosticsManager&) = delete;

    // The facade: callable from any thread, never failing.
    static void log(const QString& message, const char* file, const char* function, unsigned line);
    static void log(const Error& error, const QString& description, const char* file, const char* function,
                    unsigned line);
    static void log(const Error& error, const char* file, const char* function, unsigned line);

    static bool isLoggerReady();

    const std::shared_ptr<DiagnosticsLog>& diagnosticsLog() const { return m_log; }

    // Tests start each case with a facade that is not ready.
    static void resetFacadeForTesting();

private:
    std::shared_ptr<DiagnosticsLog> m_log;
};
