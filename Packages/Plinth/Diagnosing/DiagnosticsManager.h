#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/Diagnosing/DiagnosticsLog.h"
#include "Plinth/Diagnosing/DiagnosticsPresentationCopy.h"
#include "Plinth/Diagnosing/DiagnosticsReport.h"
#include "Plinth/Diagnosing/DiagnosticsSection.h"
#include "Plinth/Diagnosing/DiagnosticsSharingServices.h"

namespace Concurrency {
template <class T>
class Task;
} // namespace Concurrency

class DiagnosticsReporting;
class SmartInsightsProviding;

// Owns the diagnostics log and the diagnostics report: the logging facade's way into the log, and on
// request an HTML report saved to the Desktop (or where the user chooses, when sandboxed) and handed to
// the mail program addressed to support. Until a manager has set the log up successfully, the facade drops
// every event (nothing is buffered or replayed).
//
// The facade (the static operations) is in PlinthDiagnosing, which every component links; the report and
// its sharing are in PlinthDiagnosticsReport, which only the application links.
class DiagnosticsManager : public std::enable_shared_from_this<DiagnosticsManager> {
    struct Passkey {};

public:
    // Sets the diagnostics log up (from then on the facade passes events on) and becomes the shared
    // manager, replacing an earlier one. Never fails: a log that cannot be set up is reported and logged,
    // and the facade stays closed for the rest of the process.
    static std::shared_ptr<DiagnosticsManager>
    make(QList<std::shared_ptr<DiagnosticsReporting>> reporters, DiagnosticsPresentationCopy presentationCopy,
         std::optional<QList<DiagnosticsReportFilter>> filters,
         std::shared_ptr<SmartInsightsProviding> smartInsightsProvider, QString supportEmail,
         DiagnosticsSharingServices services = DiagnosticsSharingServices::live());

    DiagnosticsManager(Passkey, QList<std::shared_ptr<DiagnosticsReporting>> reporters,
                       DiagnosticsPresentationCopy presentationCopy,
                       std::optional<QList<DiagnosticsReportFilter>> filters,
                       std::shared_ptr<SmartInsightsProviding> smartInsightsProvider, QString supportEmail,
                       DiagnosticsSharingServices services);

    DiagnosticsManager(const DiagnosticsManager&) = delete;
    DiagnosticsManager& operator=(const DiagnosticsManager&) = delete;

    // The manager made last, or none before the first.
    static std::shared_ptr<DiagnosticsManager> shared();
    static void resetSharedForTesting();

    // Builds the report and starts sharing it in a main-thread task; returns once that task is started.
    // Failures are handled inside: they are logged and reported, and a support mail opens instead.
    Concurrency::Task<void> shareDiagnosticReport();
    // Saves the report and shares it. Main thread.
    void shareReportViaEmail(const DiagnosticsReport& report);

    // The name the report is saved under: the application's name and " Diagnostics Report.html", with
    // each run of white space made one "-".
    const QString& filename() const { return m_filename; }
    static QString filenameFor(const QString& appName);
    const std::shared_ptr<DiagnosticsLog>& diagnosticsLog() const { return m_services.log; }

    // The facade: callable from any thread, never failing.
    static void log(const QString& message, const char* file, const char* function, unsigned line);
    static void log(const Error& error, const QString& description, const char* file, const char* function,
                    unsigned line);
    static void log(const Error& error, const char* file, const char* function, unsigned line);

    static bool isLoggerReady();

    // Tests start each case with a facade that is not ready.
    static void resetFacadeForTesting();

private:
    static void openFacade(std::shared_ptr<DiagnosticsLog> log);
    void writeAndShare(const DiagnosticsReport& report, const QString& target);

    QString m_filename;
    QString m_supportEmail;
    DiagnosticsPresentationCopy m_presentationCopy;
    QList<std::shared_ptr<DiagnosticsReporting>> m_reporters;
    std::optional<QList<DiagnosticsReportFilter>> m_filters;
    std::shared_ptr<SmartInsightsProviding> m_smartInsightsProvider;
    DiagnosticsSharingServices m_services;
};
