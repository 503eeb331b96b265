/*
 * Checks the HTML that DiagnosticsReportBuilder makes out of sections, filters and insights. The
 * shared route is reportText: it starts createReport, drains the test clock so that the task can
 * finish, checks the file name and MIME type, and returns the document as text to search. The
 * tests create the clock scope first, since that clock has to be in place when the task starts.
 * The failing-filter test drives createReport itself, because there reading the task's value
 * throws.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/DiagnosticsReportBuilder.h"

namespace {

const QString hostile = QStringLiteral("<img src=x onerror=alert(1)>");
// Only the angle brackets change; the equals signs and parentheses mean nothing special in HTML
// text and stay as they are.
const QString hostileAsText = QStringLiteral("&lt;img src=x onerror=alert(1)&gt;");

class InsightsFor : public SmartInsightsProviding {
public:
    QList<SmartInsight> smartInsights(const DiagnosticsSection& section) const override {
        // Answering for one title means an insight in the HTML can only have come from that
        // section, which the escaping test supplies without rows.
        if (section.title != QStringLiteral("Quillet App State")) {
            return {};
        }
        return {{QStringLiteral("Watcher stopped"), hostile}};
    }
};

QString reportText(Concurrency::TestClockScope& clock, const QList<DiagnosticsSection>& sections,
                   std::optional<QList<DiagnosticsReportFilter>> filters = std::nullopt,
                   std::shared_ptr<SmartInsightsProviding> insights = nullptr) {
    auto task = DiagnosticsReportBuilder::createReport(QStringLiteral("Diagnostics-Report.html"), sections,
                                                       std::move(filters), std::move(insights));
    clock->runUntilIdle();
    // A gtest ASSERT needs a function returning void, so an unfinished task is recorded as a
    // failure here and value() is still called.
    EXPECT_TRUE(task.isFinished());
    const DiagnosticsReport report = task.value();
    EXPECT_EQ(report.filename, QStringLiteral("Diagnostics-Report.html"));
    EXPECT_EQ(report.mimeType, QStringLiteral("text/html"));
    return QString::fromUtf8(report.data);
}

} // namespace

TEST(DiagnosticsReportBuilder, OwnSectionsComeFirstThenTheSuppliedOnesInOrder) {
    Concurrency::TestClockScope clock;
    auto log = std::make_shared<DiagnosticsLog>();
    ASSERT_FALSE(log->setUp().has_value());
    log->record(QStringLiteral("Exported 3 workflows"), __FILE__, "run", 1);

    // The line is recorded before this call, so it is in the log whichever moment the log section
    // takes its text.
    QList<DiagnosticsSection> sections = DiagnosticsReportBuilder(log).defaultSections();
    sections << DiagnosticsSection{QStringLiteral("Quillet Permissions"),
                                   {{QStringLiteral("All"), QStringLiteral("true")}}}
             << DiagnosticsSection{QStringLiteral("Quillet Migration"),
                                   {{QStringLiteral("Completed"), QStringLiteral("false")}}};
    const QString html = reportText(clock, sections);

    QList<qsizetype> positions;
    for (const char* title :
         {"System", "Application", "Diagnostics Log", "Quillet Permissions", "Quillet Migration"}) {
        positions << html.indexOf(QStringLiteral("<h2>%1</h2>").arg(QLatin1String(title)));
        // A missing title gives -1, and -1 followed by rising positions would still count as
        // sorted, so presence is checked apart from order.
        EXPECT_GE(positions.last(), 0) << title;
    }
    EXPECT_TRUE(std::is_sorted(positions.cbegin(), positions.cend()));
    EXPECT_TRUE(html.contains(
        QStringLiteral("<tr><th>Version</th><td>%1</td></tr>").arg(AppDetails::versionWithBuild())));
    EXPECT_TRUE(html.contains(QStringLiteral("Exported 3 workflows")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
}

TEST(DiagnosticsReportBuilder, EveryValueAndLogLineIsText) {
    Concurrency::TestClockScope clock;
    auto log = std::make_shared<DiagnosticsLog>();
    ASSERT_FALSE(log->setUp().has_value());
    // The markup enters by every route a report has here: a log line, a section title, a row's key
    // and value, and an insight.
    log->record(QStringLiteral("Running workflow ") + hostile, __FILE__, "run", 1);

    QList<DiagnosticsSection> sections = DiagnosticsReportBuilder(log).defaultSections();
    sections << DiagnosticsSection{hostile,
                                   {{hostile, hostile},
                                    {QStringLiteral("quote"), QStringLiteral("it's \"x\" & y")}}}
             << DiagnosticsSection{QStringLiteral("Quillet App State")};
    const QString html = reportText(clock, sections, std::nullopt, std::make_shared<InsightsFor>());

    // This alone would also pass if the text were dropped, so the checks below look for the
    // escaped form in each place.
    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Running workflow ") + hostileAsText));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>") + hostileAsText + QStringLiteral("</h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><th>%1</th><td>%1</td></tr>").arg(hostileAsText)));
    // The ampersand is escaped once: were it replaced after the quotes, &quot; would turn into
    // &amp;quot;.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>it&#39;s &quot;x&quot; &amp; y</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<li><strong>Watcher stopped</strong> ") + hostileAsText));
}

TEST(DiagnosticsReportBuilder, FiltersChangeSectionsAndHiddenTitlesStayHidden) {
    Concurrency::TestClockScope clock;
    const QList<DiagnosticsReportFilter> filters{[](const DiagnosticsSection& section) {
        DiagnosticsSection changed = section;
        // Assigning by key would add an Email row to a section that has none, so the filter looks
        // first.
        if (changed.content.contains(QStringLiteral("Email"))) {
            changed.content[QStringLiteral("Email")] = QStringLiteral("hidden");
        }
        return changed;
    }};
    // The false at the end of the section hides its title: the row still has to appear, but no
    // heading.
    const QString html = reportText(
        clock,
        {DiagnosticsSection{
            QStringLiteral("Contact"), {{QStringLiteral("Email"), QStringLiteral("me@example.com")}}, false}},
        filters);
    EXPECT_FALSE(html.contains(QStringLiteral("me@example.com")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><th>Email</th><td>hidden</td></tr>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<h2>Contact</h2>")));
}

TEST(DiagnosticsReportBuilder, AFailingFilterFailsTheReport) {
    Concurrency::TestClockScope clock;
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void, which does not fit a filter.
    const QList<DiagnosticsReportFilter> filters{
        [](const DiagnosticsSection&) -> DiagnosticsSection { throw std::runtime_error("filter broke"); }};
    auto task = DiagnosticsReportBuilder::createReport(QStringLiteral("r.html"), {DiagnosticsSection{}},
                                                       filters, nullptr);
    clock->runUntilIdle();
    ASSERT_TRUE(task.isFinished());
    // The exception does not escape from createReport or the clock; the finished task carries it
    // and value() rethrows it with its type kept.
    EXPECT_THROW(task.value(), std::runtime_error);
}
