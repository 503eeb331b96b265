/*
 * Turns sections of label and value into one self-contained HTML page. Filters run first and
 * insights are asked for on the filtered result; the pairs are then copied into a closure that
 * renders them on a worker thread. The rendering helpers work only on the data handed to them,
 * which is what lets them run there. Text is escaped at the point where it enters the page, except
 * for the output of a section's own formatter, which goes in as it is.
 */
#include "DiagnosticsReportBuilder.h"

#include <QDateTime>
#include <QLocale>
#include <QSysInfo>

#include "Concurrency/Worker.h"
#include "Platform/System/OperatingSystem.h"
#include "Plinth/AppDetails/AppDetails.h"

namespace {

// A section after filtering together with its insights: all the renderer needs to know about it.
struct RenderedSection {
    DiagnosticsSection section;
    QList<SmartInsight> insights;
};

QString escaped(const QString& text) {
    // Qt escapes the ampersand, the angle brackets and the double quote but leaves the apostrophe.
    // It is replaced last, because an earlier replacement would have its own ampersand escaped
    // again. "Tom's & co" becomes "Tom&#39;s &amp; co".
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString logBody(const DiagnosticsSection& section) {
    // Looks the text up by its row label, so this must match the label used in defaultSections().
    // A filter that removes or empties the row leads to the note below.
    const QString log = section.content.value(QStringLiteral("Log"));
    if (log.isEmpty()) {
        return QStringLiteral("<p>The diagnostics log is empty.</p>\n");
    }
    return QStringLiteral("<pre>") + escaped(log) + QStringLiteral("</pre>\n");
}

QString tableBody(const DiagnosticsSection& section) {
    QString html = QStringLiteral("<table>\n");
    // QMap iterates in key order, so rows appear sorted by label and not in the order they were
    // written.
    for (auto it = section.content.cbegin(); it != section.content.cend(); ++it) {
        // Both values go into one arg() call, which substitutes them in a single pass; a "%2"
        // inside a label therefore stays as text.
        html +=
            QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(escaped(it.key()), escaped(it.value()));
    }
    return html + QStringLiteral("</table>\n");
}

QByteArray render(const QList<RenderedSection>& sections, const QString& heading, const QString& created) {
    // The first placeholder is used twice, for the page title and for the top heading.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n"
                       "body { font-family: sans-serif; margin: 2em; }\n"
                       "table { border-collapse: collapse; }\n"
                       "th, td { text-align: left; vertical-align: top; padding: 0.2em 1em 0.2em 0; }\n"
                       "pre { white-space: pre-wrap; font-size: 0.85em; }\n"
                       "</style>\n</head>\n<body>\n<h1>%1</h1>\n<p>Created %2</p>\n")
            .arg(escaped(heading), escaped(created));
    for (const auto& [section, insights] : sections) {
        html += QStringLiteral("<section>\n");
        if (section.showsTitle) {
            html += QStringLiteral("<h2>") + escaped(section.title) + QStringLiteral("</h2>\n");
        }
        // A formatter replaces the whole table, and its result is not escaped here.
        html += section.formatter ? section.formatter(section) : tableBody(section);
        if (!insights.isEmpty()) {
            html += QStringLiteral("<ul>\n");
            for (const SmartInsight& insight : insights) {
                html += QStringLiteral("<li><strong>%1</strong> %2</li>\n")
                            .arg(escaped(insight.title), escaped(insight.message));
            }
            html += QStringLiteral("</ul>\n");
        }
        html += QStringLiteral("</section>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    // The encoding has to match the charset declared in the page's head.
    return html.toUtf8();
}

} // namespace

// The log may be null; its section then says that the log is empty.
DiagnosticsReportBuilder::DiagnosticsReportBuilder(std::shared_ptr<DiagnosticsLog> log)
    : m_log(std::move(log)) {}

QList<DiagnosticsSection> DiagnosticsReportBuilder::defaultSections() const {
    const auto& system = Platform::System::currentOperatingSystem();
    // The order of the rows here does not reach the page: "Architecture" is shown first although
    // it is listed third. An environment variable that is not set leaves an empty cell.
    DiagnosticsSection systemSection{
        QStringLiteral("System"),
        {{QStringLiteral("Operating system"), system.prettyName},
         {QStringLiteral("Kernel"), QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()},
         {QStringLiteral("Architecture"), QSysInfo::currentCpuArchitecture()},
         {QStringLiteral("Desktop"), qEnvironmentVariable("XDG_CURRENT_DESKTOP")},
         {QStringLiteral("Session type"), qEnvironmentVariable("XDG_SESSION_TYPE")},
         {QStringLiteral("Locale"), QLocale::system().name()},
         {QStringLiteral("Sandboxed"), boolText(AppDetails::isSandboxed())}}};
    DiagnosticsSection applicationSection{
        QStringLiteral("Application"),
        {{QStringLiteral("Name"), AppDetails::appName()},
         {QStringLiteral("Version"), AppDetails::versionWithBuild()},
         {QStringLiteral("Bundle identifier"), AppDetails::bundleIdentifier()},
         {QStringLiteral("Build date"), AppDetails::buildDate().toUTC().toString(Qt::ISODate)},
         {QStringLiteral("Process"), AppDetails::processDescription()},
         {QStringLiteral("Qt version"), QString::fromLatin1(qVersion())}}};
    // The log is a single row drawn by logBody() as preformatted text, which a table cell would
    // not keep line by line.
    DiagnosticsSection logSection{QStringLiteral("Diagnostics Log"),
                                  {{QStringLiteral("Log"), m_log ? m_log->contents() : QString()}},
                                  true,
                                  &logBody};
    return {systemSection, applicationSection, logSection};
}

// The parameters are taken by value so that the coroutine's frame owns them across the co_await,
// whatever the caller does with its own.
Concurrency::Task<DiagnosticsReport>
DiagnosticsReportBuilder::createReport(QString filename, QList<DiagnosticsSection> sections,
                                       std::optional<QList<DiagnosticsReportFilter>> filters,
                                       std::shared_ptr<SmartInsightsProviding> smartInsightsProvider) {
    QList<RenderedSection> prepared;
    // The section is a copy, so filters can replace it without touching the list. Each filter gets
    // the result of the one before it, and no filters at all means the same as an empty list.
    for (DiagnosticsSection section : sections) {
        for (const DiagnosticsReportFilter& filter : filters.value_or(QList<DiagnosticsReportFilter>())) {
            section = filter(section);
        }
        QList<SmartInsight> insights;
        if (smartInsightsProvider) {
            // Asked after filtering, so a value that a filter has hidden does not reach the
            // provider.
            insights = smartInsightsProvider->smartInsights(section);
        }
        prepared.append({section, insights});
    }
    const QString heading = AppDetails::appName() + QStringLiteral(" Diagnostics Report");
    const QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // Named, not temporaries inside the co_await and co_return expressions: g++ 12 destroys such
    // temporaries twice.
    auto renderPage = [prepared, heading, created] { return render(prepared, heading, created); };
    QByteArray html = co_await Concurrency::runOnWorker(std::move(renderPage));
    DiagnosticsReport report{filename, QStringLiteral("text/html"), std::move(html)};
    co_return report;
}
