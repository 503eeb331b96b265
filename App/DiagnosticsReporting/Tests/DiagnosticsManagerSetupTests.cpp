/*
 * Checks that repeated set-up yields one diagnostics manager and follows a shared report through
 * to its file, mail command and delayed alert. The fixture replaces platform services with fakes
 * and recorders, drives time by a test clock and clears the shared instances after each test. The
 * presentation texts are tested without the fixture.
 */
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "Concurrency/Task.h"
#include "DiagnosticsReporting/DiagnosticsManagerSetup.h"
#include "DiagnosticsReporting/DiagnosticsPresentationTexts.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/Sharing/RecordingFileRevealer.h"
#include "Platform/Sharing/XdgEmailComposer.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/FakeCommandOnPath.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

namespace {

class DiagnosticsManagerSetupTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::AppleEvents::setShared(m_appleEvents); }
    // The manager and the other shared instances outlive a test, so without these resets the next
    // test would be handed the manager made here. TearDown() runs before the fixture's members are
    // destroyed, which matters because the alert callback given to the manager captures this
    // fixture.
    void TearDown() override {
        DiagnosticsManager::resetSharedForTesting();
        DiagnosticsManager::resetFacadeForTesting();
        resetSharedInstancesForTesting();
        Platform::AppleEvents::setShared(nullptr);
    }

    // Mail through xdg-email (a fake on PATH in tests that share), the rest recorded.
    DiagnosticsSharingServices services() {
        DiagnosticsSharingServices services;
        services.log = std::make_shared<DiagnosticsLog>();
        services.emailComposer = std::make_shared<Platform::Sharing::XdgEmailComposer>();
        services.fileRevealer = m_revealer;
        // Alerts are collected instead of shown, so a test can check both their content and when
        // they arrive.
        services.showAlert = [this](const DiagnosticsAlert& alert) { m_alerts << alert; };
        // The save panel belongs to the sandboxed case; with false here the tests expect the
        // report on the desktop.
        services.isSandboxed = [] { return false; };
        return services;
    }

    static QString desktopReport() {
        return TestSupport::currentHome().home() + QStringLiteral("/Desktop/Quillet-Diagnostics-Report.html");
    }

    // As the first member it is constructed before the others and destroyed after them.
    TestSupport::ShortcutsTestEnvironment m_env;
    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    std::shared_ptr<Platform::Sharing::RecordingFileRevealer> m_revealer =
        std::make_shared<Platform::Sharing::RecordingFileRevealer>();
    QList<DiagnosticsAlert> m_alerts;
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST_F(DiagnosticsManagerSetupTest, ASecondSetUpReturnsTheFirstManager) {
    const auto first = setUpDiagnosticsManager(services());
    ASSERT_TRUE(first);
    EXPECT_EQ(DiagnosticsManager::shared(), first);
    // The logging facade drops messages until a manager is set up, so readiness is part of what
    // set-up has to achieve.
    EXPECT_TRUE(DiagnosticsManager::isLoggerReady());

    // Neither call may replace the manager: the first returns before making live services, and the
    // second discards the services passed to it.
    EXPECT_EQ(setUpDiagnosticsManager(), first);
    EXPECT_EQ(setUpDiagnosticsManager(services()), first);
    EXPECT_EQ(DiagnosticsManager::shared(), first);
}

TEST_F(DiagnosticsManagerSetupTest, TheSharedReportCarriesTheApplicationSectionsAndGoesToSupport) {
    // Must exist before the report is shared, so that the composer finds the fake command on PATH
    // and not a real mail program.
    TestSupport::FakeXdgEmail xdgEmail;
    const auto manager = setUpDiagnosticsManager(services());
    // Read when the report is made, not when the manager was.
    AppState::shared().setShortcutsCallCount(3);

    auto sharing = manager->shareDiagnosticReport();
    // Sharing is a task on the test clock; this runs the work that is due, while the alert's delay
    // is still to come.
    m_env.clock().runUntilIdle();
    ASSERT_TRUE(sharing.isFinished());

    QFile written(desktopReport());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    QStringList titles;
    // The dot does not match a line break, so each match stays within one line. As ".*" is greedy,
    // two headings on the same line would be captured as one title.
    const QRegularExpression heading(QStringLiteral("<h2>(.*)</h2>"));
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        titles << it.next().captured(1);
    }
    // The first three sections come from the manager itself; the other four follow in the order in
    // which set-up lists the reporters.
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("System"), QStringLiteral("Application"),
                           QStringLiteral("Diagnostics Log"), QStringLiteral("Quillet Permissions"),
                           QStringLiteral("Quillet App State"), QStringLiteral("Quillet App Settings"),
                           QStringLiteral("Quillet Migration")}));
    // One row from each of the four application reporters, with label and value matched together.
    // The call count is the 3 set above; "Show hints" and "Last attempt" show what is reported
    // when nothing is stored.
    for (const char* row :
         {"<tr><th>Is Shortcuts folder access granted</th><td>false</td></tr>",
          "<tr><th>Number of workflow calls</th><td>3</td></tr>", "<tr><th>Show hints</th><td>true</td></tr>",
          "<tr><th>Last attempt</th><td>never</td></tr>"}) {
        EXPECT_TRUE(html.contains(QString::fromUtf8(row))) << row;
    }
    EXPECT_FALSE(html.contains(QStringLiteral("<ul>"))) << "the application offers no insights";
    EXPECT_EQ(m_revealer->revealedPaths(), QStringList{desktopReport()});

    // The mail command runs as a separate process, so its arguments can be read only after the
    // call has been recorded.
    ASSERT_TRUE(xdgEmail.waitForCalls(1));
    // The whole argument list is compared, order included. The recipient comes from the bundle's
    // info text, so TEST_SUPPORT_EMAIL must be defined with that same address.
    EXPECT_EQ(xdgEmail.calls().first(),
              (QStringList{QStringLiteral("--subject"),
                           QStringLiteral("Quillet %1 feedback").arg(AppDetails::versionWithBuild()),
                           QStringLiteral("--attach"), desktopReport(), QStringLiteral(TEST_SUPPORT_EMAIL)}));

    // The alert is due 3 seconds after sharing: at 2.9 seconds there is none, and the further 0.1
    // brings exactly one.
    m_env.clock().advance(2.9);
    EXPECT_TRUE(m_alerts.isEmpty());
    m_env.clock().advance(0.1);
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts[0].title, QStringLiteral("Attach Diagnostics Report"));
    EXPECT_EQ(m_alerts[0].message,
              QStringLiteral("If your email client didn't automatically attach the report, please drag and "
                             "drop this file into the new email:\n\nQuillet-Diagnostics-Report.html\n\n"
                             "👉🏼 I've asked your file manager to show it!"));
    EXPECT_EQ(m_alerts[0].buttonTitle, QStringLiteral("OK"));
}

TEST(DiagnosticsPresentationTexts, TheSavePanelTextsAreTheDefaultsAndTheMessageNamesTheFile) {
    // The expected texts are the defaults written in the code, so the test holds only while the
    // lookup finds no differing translation.
    const DiagnosticsPresentationCopy copy = diagnosticsPresentationCopy();
    EXPECT_EQ(copy.savePanelTitle, QStringLiteral("Save diagnostic report"));
    EXPECT_EQ(
        copy.savePanelMessage,
        QStringLiteral("⚠️ If you ran into a bug or problems, the report will help the author "
                       "understand\nwhat went wrong. Please save it to your desktop, then add it to your "
                       "email.\n\nIf you didn’t experience any issues, just click \"Cancel\"."));
    // A file name that looks like a placeholder is shown as it is.
    EXPECT_TRUE(copy.manualAttachmentAlertMessage(QStringLiteral("report %1.html"))
                    .contains(QStringLiteral(":\n\nreport %1.html\n\n")));
}
