#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "Platform/UnifiedLog/UnifiedLog.h"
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

// Owns the diagnostics log and the diagnostics report: every line of the unified log goes into the log,
// and on request an HTML report is saved to the Desktop (or where the user chooses, when sandboxed) and
// handed to the mail program addressed to support. Until a manager has set the log up successfully, lines
// are dropped (nothing is buffered or replayed).
//
// The log's side (the static operations) is in PlinthDiagnosing, which every component links; the report
// and its sharing are in PlinthDiagnosticsReport, which only the application links.
class DiagnosticsManager : public std::enable_shared_from_this<DiagnosticsManager> {
    struct Passkey {};

public:
    // Sets the diagnostics log up (from then on lines of the unified log go into it) and becomes the shared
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

    // Whether lines of the unified log reach the diagnostics log.
    static bool isLoggerReady();

    // Tests start each case with a facade that is not ready.
    static void resetFacadeForTesting();

private:
    static void openFacade(std::shared_ptr<DiagnosticsLog> log);
    // The unified log's sink: any thread, never failing.
    static void record(const Platform::UnifiedLog::Line& line);
    void writeAndShare(const DiagnosticsReport& report, const QString& target);

    QString m_filename;
    QString m_supportEmail;
    DiagnosticsPresentationCopy m_presentationCopy;
    QList<std::shared_ptr<DiagnosticsReporting>> m_reporters;
    std::optional<QList<DiagnosticsReportFilter>> m_filters;
    std::shared_ptr<SmartInsightsProviding> m_smartInsightsProvider;
    DiagnosticsSharingServices m_services;
};
