/*
 * Follows the sharing of a diagnostics report from building it to writing the file, revealing it,
 * starting a mail and showing a delayed reminder. The fixture gives makeManager recorders in place
 * of desktop services, and share runs one attempt on the test clock. Tests then read the
 * recorders, the captured log and the temporary home. Where a step fails, they expect a support
 * mail through the shared URLOpener with a note on what went wrong. Opener, contact address,
 * shared manager and log facade are process-wide, so TearDown resets them.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/ErrorReporting/ErrorReporting.h"
#include "Platform/ErrorReporting/RecordingErrorReportingClient.h"
#include "Platform/Panels/SavePanel.h"
#include "Platform/Sharing/RecordingEmailComposer.h"
#include "Platform/Sharing/RecordingFileRevealer.h"
#include "Platform/Sharing/XdgEmailComposer.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/DiagnosticsManager.h"
#include "Plinth/Diagnosing/DiagnosticsReportError.h"
#include "Plinth/Diagnosing/DiagnosticsReporting.h"
#include "Plinth/Diagnosing/Log.h"
#include "Plinth/Opening/Opening.h"
#include "Plinth/StringExtensions/URLQueryItems.h"
#include "TestSupport/FakeCommandOnPath.h"
#include "TestSupport/TemporaryHome.h"

QUILLET_LOG_COMPONENT("DiagnosticsSharingTests")

namespace {

using Platform::Sharing::RecordingEmailComposer;
using Platform::Sharing::RecordingFileRevealer;

// A section with one fixed row, so that tests can recognise it in the HTML by its title alone.
class TitledSection : public DiagnosticsReporting {
public:
    explicit TitledSection(QString title)
        : m_title(std::move(title)) {}
    DiagnosticsSection report() const override {
        return {m_title, {{QStringLiteral("Row"), QStringLiteral("1")}}};
    }

private:
    QString m_title;
};

// Answers like a user would, in a following main-thread turn.
class ScriptedSavePanel : public Platform::SavePanel {
public:
    // Tests set this before calling share; begin copies it when the panel opens, so a later change
    // does not alter an answer already on its way.
    Platform::SavePanelResult answer;
    QList<Platform::SavePanelRequest> requests;

    void begin(const Platform::SavePanelRequest& request, Completion completion) override {
        requests << request;
        // Posting instead of calling makes the completion run after begin has returned. The
        // runUntilIdle in share then delivers it.
        Concurrency::clock().post([completion, result = answer] { completion(result); });
    }
};

// Each text is different, so an expectation can tell which one reached the panel or the alert. The
// message function gets the bare file name, not the path.
DiagnosticsPresentationCopy presentationCopy() {
    return {QStringLiteral("Save diagnostic report"), QStringLiteral("Please save it to your desktop."),
            QStringLiteral("Attach Diagnostics Report"),
            [](const QString& fileName) {
                return QStringLiteral("Drag this file into the new email:\n\n") + fileName;
            },
            QStringLiteral("OK")};
}

class DiagnosticsSharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::URLOpener::setShared(m_opener);
        Opening::setContactAddressForTesting(QStringLiteral("hello@example.com"));
        // The ClientOverride member was built with this client before SetUp runs, so captures from
        // here on land in m_reporting.
        m_reporting->start({});
    }
    void TearDown() override {
        Platform::URLOpener::setShared(nullptr);
        Opening::setContactAddressForTesting(std::nullopt);
        // The manager's callbacks capture this fixture, so the shared reference is let go here,
        // before the members are destroyed.
        DiagnosticsManager::resetSharedForTesting();
        DiagnosticsManager::resetFacadeForTesting();
    }

    // Each call creates a new log but passes the same revealer, panel and alert list, so in a test
    // that loops, those recordings add up across managers. Making a manager also replaces the
    // shared one.
    std::shared_ptr<DiagnosticsManager>
    makeManager(std::shared_ptr<Platform::Sharing::EmailComposer> composer) {
        DiagnosticsSharingServices services;
        services.log = std::make_shared<DiagnosticsLog>();
        services.emailComposer = std::move(composer);
        services.fileRevealer = m_revealer;
        services.savePanel = m_savePanel;
        services.showAlert = [this](const DiagnosticsAlert& alert) { m_alerts << alert; };
        // The flag is read when the manager asks, not copied, so a test may set it before or after
        // this call.
        services.isSandboxed = [this] { return m_sandboxed; };
        return DiagnosticsManager::make(
            {std::make_shared<TitledSection>(QStringLiteral("Quillet Permissions")),
             std::make_shared<TitledSection>(QStringLiteral("Quillet Migration"))},
            presentationCopy(), std::nullopt, nullptr, QStringLiteral("support@example.com"), services);
    }

    // Runs the work that is due without moving time on, so the reminder stays pending until a test
    // advances the clock. A failed ASSERT in here leaves only this helper; the calling test goes
    // on.
    void share(const std::shared_ptr<DiagnosticsManager>& manager) {
        auto task = manager->shareDiagnosticReport();
        m_clock->runUntilIdle();
        ASSERT_TRUE(task.isFinished());
    }

    // The body of the one mail opened through the opener, or nothing.
    std::optional<QString> supportMailBody() const {
        const auto opened = m_opener->openedURLs();
        // No mail and two mails both give nothing, so has_value() in a test also proves that the
        // mail was not opened twice. One URL without a readable query falls back to empty
        // parameters instead.
        if (opened.size() != 1) {
            return std::nullopt;
        }
        return queryParameters(opened.first()).value_or(QueryParameters()).value(QStringLiteral("body"));
    }

    static QString noteLine(const QString& note) {
        // The leading newline requires the note to start its own line, and the blank line and
        // fixed sentence must follow directly. A note elsewhere in the body does not match.
        return QLatin1Char('\n') + note + QStringLiteral("\n\n↑↑↑ Please leave this part in, thanks!");
    }

    QString desktop() const { return TestSupport::currentHome().home() + QStringLiteral("/Desktop"); }
    QString desktopReport() const { return desktop() + QStringLiteral("/Quillet-Diagnostics-Report.html"); }

    // Members are destroyed in reverse order, so being first keeps the clock alive until all those
    // below are gone.
    Concurrency::TestClockScope m_clock;
    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    std::shared_ptr<Platform::ErrorReporting::RecordingClient> m_reporting =
        std::make_shared<Platform::ErrorReporting::RecordingClient>();
    // Has to stay below m_reporting, which it is initialised from.
    Platform::ErrorReporting::ClientOverride m_reportingOverride{m_reporting};
    std::shared_ptr<RecordingFileRevealer> m_revealer = std::make_shared<RecordingFileRevealer>();
    std::shared_ptr<ScriptedSavePanel> m_savePanel = std::make_shared<ScriptedSavePanel>();
    QList<DiagnosticsAlert> m_alerts;
    bool m_sandboxed = false;
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST(DiagnosticsReportFilename, EveryRunOfWhiteSpaceBecomesOneHyphen) {
    EXPECT_EQ(DiagnosticsManager::filenameFor(QStringLiteral("Quillet")),
              QStringLiteral("Quillet-Diagnostics-Report.html"));
    // Two spaces become one hyphen and the tab another, giving My-App-2 before the fixed ending.
    EXPECT_EQ(DiagnosticsManager::filenameFor(QStringLiteral("My  App\t2")),
              QStringLiteral("My-App-2-Diagnostics-Report.html"));
}

TEST_F(DiagnosticsSharingTest, WritesToTheDesktopMailsTheFileAndRemindsAfterThreeSeconds) {
    TestSupport::FakeXdgEmail xdgEmail;
    const auto manager = makeManager(std::make_shared<Platform::Sharing::XdgEmailComposer>());
    // Logged after the manager is made, because lines from before the log is set up do not reach
    // the diagnostics log.
    QLOG_INFO(QStringLiteral("Running workflow <img src=x onerror=alert(1)>"));
    // Sharing again replaces an earlier report.
    QFile stale(desktopReport());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    share(manager);

    QFile written(desktopReport());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    const qsizetype log = html.indexOf(QStringLiteral("<h2>Diagnostics Log</h2>"));
    const qsizetype permissions = html.indexOf(QStringLiteral("<h2>Quillet Permissions</h2>"));
    const qsizetype migration = html.indexOf(QStringLiteral("<h2>Quillet Migration</h2>"));
    // Checking only the first index against zero is enough: a missing later section would be -1
    // and break the chain of comparisons.
    EXPECT_TRUE(log >= 0 && log < permissions && permissions < migration);
    EXPECT_TRUE(html.contains(QStringLiteral("Running workflow &lt;img src=x onerror=alert(1)&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    EXPECT_FALSE(html.contains(QStringLiteral("stale")));
    EXPECT_EQ(m_revealer->revealedPaths(), QStringList{desktopReport()});

    // The command runs as a process of its own, which the test clock does not drive, so its call
    // has to be waited for.
    ASSERT_TRUE(xdgEmail.waitForCalls(1));
    EXPECT_EQ(
        xdgEmail.calls().first(),
        (QStringList{QStringLiteral("--subject"),
                     QStringLiteral("Quillet %1 feedback").arg(AppDetails::versionWithBuild()),
                     QStringLiteral("--attach"), desktopReport(), QStringLiteral("support@example.com")}));
    // With a working composer the support mail must not open as well.
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
    EXPECT_TRUE(m_log.messages("DiagnosticsManager")
                    .contains(QStringLiteral("Writing diagnostic report to ") +
                              QUrl::fromLocalFile(desktopReport()).toString()));

    // The two steps add up to 3.0 seconds: nothing may show at 2.9, and the alert is due at
    // exactly three.
    m_clock->advance(2.9);
    EXPECT_TRUE(m_alerts.isEmpty());
    m_clock->advance(0.1);
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts[0].title, QStringLiteral("Attach Diagnostics Report"));
    EXPECT_EQ(m_alerts[0].message,
              QStringLiteral("Drag this file into the new email:\n\nQuillet-Diagnostics-Report.html"));
    EXPECT_EQ(m_alerts[0].buttonTitle, QStringLiteral("OK"));
}

TEST_F(DiagnosticsSharingTest, ATargetThatCannotBeWrittenOpensTheSupportMailAndShowsNoAlert) {
    // Each case spoils the target in its own way after the Desktop has been made afresh; prepare
    // gets both the folder and the report's path and uses the one it needs.
    const struct {
        const char* name;
        std::function<void(const QString& desktop, const QString& target)> prepare;
    } cases[] = {
        // The superuser writes into read-only folders; that case only shows for other users.
        {"read-only Desktop",
         [](const QString& folder, const QString&) {
             // Without the write permission the folder can still be found and entered, but no new
             // file can be created in it.
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
         }},
        {"target taken by a folder", [](const QString&, const QString& target) { QDir().mkpath(target); }},
    };
    for (const auto& entry : cases) {
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (QByteArray(entry.name) == "read-only Desktop" && ::geteuid() == 0) {
            continue;
        }
        TestSupport::currentHome();
        // Clears what the last round left, such as a folder under the report's name.
        QDir(desktop()).removeRecursively();
        QDir().mkpath(desktop());
        // supportMailBody accepts exactly one opened URL, so the mail of an earlier round must not
        // be counted.
        m_opener = std::make_shared<Platform::RecordingURLOpener>();
        Platform::URLOpener::setShared(m_opener);
        m_log.clear();
        entry.prepare(desktop(), desktopReport());
        const auto composer = std::make_shared<RecordingEmailComposer>();
        const auto manager = makeManager(composer);
        // The reporting client is shared by all rounds and keeps its events, so the test counts
        // from here.
        const qsizetype capturesBefore = m_reporting->events().size();

        share(manager);
        // Well past the three-second delay, so an empty alert list means that no reminder was
        // scheduled, not that it was still to come.
        m_clock->advance(10);
        // Done before the assertions, since a failed one leaves the test and would keep the folder
        // read-only for whatever cleans it up.
        QFile::setPermissions(desktop(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const auto body = supportMailBody();
        ASSERT_TRUE(body.has_value()) << entry.name;
        EXPECT_TRUE(
            body->contains(noteLine(QStringLiteral("Diagnostics report couldn't be written to Desktop"))))
            << entry.name;
        EXPECT_TRUE(m_alerts.isEmpty()) << entry.name;
        // Without a written file there is nothing to attach or reveal, so both recorders stay
        // empty.
        EXPECT_TRUE(composer->drafts().isEmpty()) << entry.name;
        EXPECT_TRUE(m_revealer->revealedPaths().isEmpty()) << entry.name;
        const auto events = m_reporting->events();
        ASSERT_EQ(events.size(), capturesBefore + 1) << entry.name;
        EXPECT_EQ(events.last().error->domain(), QStringLiteral("DiagnosticsReportError"));
        EXPECT_TRUE(events.last().contexts.value(QStringLiteral("Custom Metadata")).isEmpty());
        EXPECT_TRUE(m_log.messages("DiagnosticsManager")
                        .last()
                        .startsWith(QStringLiteral("Failed to write diagnostic report to file: ")))
            << entry.name;
    }
}

TEST_F(DiagnosticsSharingTest, WithoutADesktopTheReportGoesToTheHomeFolder) {
    // Has to happen before share, which looks for a place to write the report.
    QDir(desktop()).removeRecursively();
    const auto composer = std::make_shared<RecordingEmailComposer>();
    share(makeManager(composer));

    const QString inHome =
        TestSupport::currentHome().home() + QStringLiteral("/Quillet-Diagnostics-Report.html");
    EXPECT_TRUE(QFileInfo::exists(inHome));
    // The revealed path and the attachment must both follow the file to the home folder, not keep
    // pointing at the Desktop.
    EXPECT_EQ(m_revealer->revealedPaths(), QStringList{inHome});
    ASSERT_EQ(composer->drafts().size(), 1);
    EXPECT_EQ(composer->drafts().first().attachments, QStringList{inHome});
}

TEST_F(DiagnosticsSharingTest, WithoutDesktopOrHomeItIsAWriteFailure) {
    // A home that is a plain file: nothing can be written in it, not even by the superuser.
    const QString home = TestSupport::currentHome().home();
    QDir(home).removeRecursively();
    QFile plainFile(home);
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    share(makeManager(std::make_shared<RecordingEmailComposer>()));
    m_clock->advance(10);

    const auto body = supportMailBody();
    ASSERT_TRUE(body.has_value());
    // The note is worded as for a Desktop failure, although neither folder can be used here.
    EXPECT_TRUE(
        body->contains(noteLine(QStringLiteral("Diagnostics report couldn't be written to Desktop"))));
    EXPECT_TRUE(m_alerts.isEmpty());
}

TEST_F(DiagnosticsSharingTest, WithoutAMailServiceTheSupportMailOpensAndTheReminderStillFollows) {
    // The false makes the composer report itself unavailable. The file is written and revealed all
    // the same; only the way the mail opens changes.
    share(makeManager(std::make_shared<RecordingEmailComposer>(false)));

    EXPECT_EQ(m_revealer->revealedPaths(), QStringList{desktopReport()});
    const auto body = supportMailBody();
    ASSERT_TRUE(body.has_value());
    // Only the fixed ending is checked, as nothing failed in saving; the failure tests look for a
    // note just above that sentence.
    EXPECT_TRUE(body->endsWith(QStringLiteral("\n\n↑↑↑ Please leave this part in, thanks!\n------")));
    EXPECT_TRUE(m_log.messages("DiagnosticsManager")
                    .contains(QStringLiteral("Email composition service not available")));
    // The reminder depends on a written report, not on which kind of mail was opened.
    m_clock->advance(3);
    EXPECT_EQ(m_alerts.size(), 1);
}

TEST_F(DiagnosticsSharingTest, SandboxedTheUserChoosesWhereInASavePanel) {
    m_sandboxed = true;
    const QString chosen = TestSupport::currentHome().home() + QStringLiteral("/Documents/report.html");
    // The chosen folder has to exist, or writing the report would fail and the support mail would
    // open instead.
    QDir().mkpath(QFileInfo(chosen).absolutePath());
    m_savePanel->answer = {Platform::PanelResponse::OK, chosen};
    const auto composer = std::make_shared<RecordingEmailComposer>();
    share(makeManager(composer));

    ASSERT_EQ(m_savePanel->requests.size(), 1);
    const auto& request = m_savePanel->requests.first();
    // The Desktop and the usual file name are only proposals; the checks below show that the
    // report goes to the chosen path and nowhere near the proposed one.
    EXPECT_EQ(request.startingFolder, desktop());
    EXPECT_EQ(request.proposedName, QStringLiteral("Quillet-Diagnostics-Report.html"));
    EXPECT_EQ(request.title, QStringLiteral("Save diagnostic report"));
    EXPECT_EQ(request.message, QStringLiteral("Please save it to your desktop."));
    EXPECT_EQ(request.nameFilters, QStringList{QStringLiteral("HTML (*.html *.htm)")});
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_FALSE(QFileInfo::exists(desktopReport()));
    ASSERT_EQ(composer->drafts().size(), 1);
    m_clock->advance(3);
    ASSERT_EQ(m_alerts.size(), 1);
    // The alert names the file the user chose: Documents/report.html gives report.html, not the
    // proposed name.
    EXPECT_TRUE(m_alerts[0].message.endsWith(QStringLiteral("\n\nreport.html")));
}

TEST_F(DiagnosticsSharingTest, ASavePanelWithoutAChosenFileWritesNothingAndOpensTheSupportMail) {
    m_sandboxed = true;
    // An OK without a path counts as a cancel too, so both answers must lead to the same note and
    // log line.
    for (const Platform::SavePanelResult& answer :
         {Platform::SavePanelResult{Platform::PanelResponse::Cancel, std::nullopt},
          Platform::SavePanelResult{Platform::PanelResponse::OK, std::nullopt}}) {
        // A new opener for each answer, so that supportMailBody again finds a single mail.
        m_opener = std::make_shared<Platform::RecordingURLOpener>();
        Platform::URLOpener::setShared(m_opener);
        m_savePanel->answer = answer;
        share(makeManager(std::make_shared<RecordingEmailComposer>()));
        m_clock->advance(10);

        EXPECT_FALSE(QFileInfo::exists(desktopReport()));
        const auto body = supportMailBody();
        ASSERT_TRUE(body.has_value());
        EXPECT_TRUE(body->contains(noteLine(QStringLiteral("Opted to not save diagnostic report"))));
        EXPECT_EQ(m_log.messages("DiagnosticsManager").last(),
                  QStringLiteral("Customer cancelled saving diagnostic report"));
        EXPECT_TRUE(m_alerts.isEmpty());
    }
}

TEST_F(DiagnosticsSharingTest, AReportThatCannotBeBuiltIsLoggedReportedAndMailed) {
    // The mail, reveal and panel services are left out: building fails before there is a file to
    // save, reveal or attach. The support mail needs none of them, as it goes through the shared
    // opener.
    DiagnosticsSharingServices services;
    services.log = std::make_shared<DiagnosticsLog>();
    services.isSandboxed = [] { return false; };
    const QList<DiagnosticsReportFilter> failing{
        [](const DiagnosticsSection&) -> DiagnosticsSection { throw std::runtime_error("no memory left"); }};
    const auto manager =
        DiagnosticsManager::make({}, presentationCopy(), failing, nullptr, QString(), services);
    share(manager);

    // The logged text is put together from three parts: the manager's prefix, the report error's
    // own sentence and the text of the exception the filter threw.
    EXPECT_EQ(m_log.messages("DiagnosticsManager").last(),
              QStringLiteral("Failed to generate diagnostic report: The diagnostics report could not be "
                             "created: no memory left"));
    ASSERT_EQ(m_reporting->events().size(), 1);
    EXPECT_EQ(m_reporting->events().first().error->code(),
              static_cast<int>(DiagnosticsReportError::creationFailed));
    const auto body = supportMailBody();
    ASSERT_TRUE(body.has_value());
    EXPECT_TRUE(body->contains(noteLine(QStringLiteral("Diagnostics report failed to generate"))));
}

TEST_F(DiagnosticsSharingTest, EachManagerBecomesTheSharedOneAndAFailedLogIsReported) {
    // No composer is needed, since these managers never share a report.
    const auto first = makeManager(nullptr);
    EXPECT_EQ(DiagnosticsManager::shared(), first);
    const auto second = makeManager(nullptr);
    EXPECT_EQ(DiagnosticsManager::shared(), second);

    // The managers above have already made the facade ready, which would hide the failed set-up
    // that follows.
    DiagnosticsManager::resetFacadeForTesting();
    // A plain file stands where the log's folder would have to be, so the log cannot be created.
    const QString blocker = TestSupport::currentHome().path() + QStringLiteral("/blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    DiagnosticsSharingServices services;
    services.log = std::make_shared<DiagnosticsLog>(blocker + QStringLiteral("/diagnostics.log"));
    DiagnosticsManager::make({}, presentationCopy(), std::nullopt, nullptr, QString(), services);

    EXPECT_FALSE(DiagnosticsManager::isLoggerReady());
    // Exactly one event also shows that the first two managers set up their logs without reporting
    // anything.
    ASSERT_EQ(m_reporting->events().size(), 1);
    EXPECT_EQ(m_reporting->events().first().error->domain(), QStringLiteral("DiagnosticsLogError"));
}
