#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "Concurrency/Task.h"
#include "Plinth/Diagnosing/DiagnosticsLog.h"
#include "Plinth/Diagnosing/DiagnosticsReport.h"
#include "Plinth/Diagnosing/DiagnosticsSection.h"
#include "Plinth/Diagnosing/SmartInsightsProviding.h"

// Builds the diagnostics report: an HTML page of the builder's own sections (system facts, application
// facts, the diagnostics log) followed by the sections the application supplies. Every title, label,
// value, insight and log line is HTML-escaped, so nothing in the report is read as markup.
class DiagnosticsReportBuilder {
public:
    explicit DiagnosticsReportBuilder(std::shared_ptr<DiagnosticsLog> log);

    // Main thread.
    QList<DiagnosticsSection> defaultSections() const;

    // Applies the filters and asks for insights on the main thread, then renders on a worker thread.
    // Fails with the error of a filter or insights provider that throws.
    static Concurrency::Task<DiagnosticsReport>
    createReport(QString filename, QList<DiagnosticsSection> sections,
                 std::optional<QList<DiagnosticsReportFilter>> filters,
                 std::shared_ptr<SmartInsightsProviding> smartInsightsProvider);

private:
    std::shared_ptr<DiagnosticsLog> m_log;
};
