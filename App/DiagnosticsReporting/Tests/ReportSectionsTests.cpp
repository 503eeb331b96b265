/*
 * Tests the text the diagnostics report shows for permissions, app state, settings and migration,
 * along with the formatting helpers beneath them. A fixture test arranges stored defaults, a fake
 * library or fake system services, builds a reporter, and compares the titles and rows it returns.
 * The reporters read process-wide shared instances and the standard user defaults, so the fixture
 * installs its fakes before a test and resets the shared instances after it. Work queued for the
 * main thread runs only when the environment's clock is driven, which is why most tests read a
 * section through settled() instead of calling report() directly.
 */
#include <QDate>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "DatabaseSetup/Migration/TaggerActionMigrationStatistics.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DiagnosticsReporting/AppSettingsReporter.h"
#include "DiagnosticsReporting/AppStateReporter.h"
#include "DiagnosticsReporting/MigrationsReporter.h"
#include "DiagnosticsReporting/PermissionsReporter.h"
#include "DiagnosticsReporting/ReportValueFormats.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/LoginItems/AutostartLoginItems.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "State/AppState.h"
#include "State/DateArrayUserDefaultsKey.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"

using TestSupport::ShortcutsLibraryBuilder;
using Rows = QMap<QString, QString>;

namespace {

// Builds a moment with an explicit UTC zone, so the expected strings do not depend on the time
// zone of the machine that runs the tests.
QDateTime utc(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// Gives each test its own environment, fake Apple events and log capture. GoogleTest creates a new
// fixture object per test, so these members are never shared, while the shared instances they feed
// are process-wide and have to be reset by hand.
class ReportSectionsTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::AppleEvents::setShared(m_appleEvents); }
    // Runs before the members are destroyed, so the shared instances are reset while the
    // environment and the fake still exist. The fake is withdrawn last, after the instances that
    // may have used it.
    void TearDown() override {
        resetSharedInstancesForTesting();
        Platform::AppleEvents::setShared(nullptr);
    }

    // The assertion leaves only this helper when it fails: the failure is recorded, but the
    // calling test carries on with its next line. A test that goes wrong after a failed grant
    // should be read from its first reported failure. The same holds for tag().
    void grantWith(const ShortcutsLibraryBuilder& library) {
        ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    }

    // A target is the bundle identifier of one application; std::nullopt makes the tag a global
    // one, which the app state section counts both as tagged and as global.
    void tag(const ShortcutsLibraryBuilder& library, qint64 workflowPK, std::optional<QString> target) {
        ASSERT_TRUE(tagWorkflow(library, workflowPK, std::move(target)).id.has_value());
    }

    // The section as the report would get it once pending main-thread work has run.
    DiagnosticsSection settled(const DiagnosticsReporting& reporter) {
        // Queued work has to run first, because report() returns the state as it stands at the
        // call. Anything the report itself sets going is not waited for; another call to settled()
        // is needed to see that.
        m_env.clock().runUntilIdle();
        return reporter.report();
    }

    std::shared_ptr<Platform::UserDefaults> defaults() const { return Platform::UserDefaults::standard(); }

    // Declared first and therefore destroyed last, so the environment outlives the fake and the
    // log capture below.
    TestSupport::ShortcutsTestEnvironment m_env;
    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST(ReportValueFormats, WritesBooleansCountsDatesAndDateLists) {
    EXPECT_EQ(reportBoolean(true), QStringLiteral("true"));
    EXPECT_EQ(reportBoolean(false), QStringLiteral("false"));
    // Counts are written as bare digits, without grouping separators.
    EXPECT_EQ(reportCount(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(reportDate(utc(2025, 3, 4, 5, 6, 7)), QStringLiteral("2025-03-04 05:06:07 +0000"));
    // Shown in UTC whatever zone the date carries.
    const QDateTime inBerlinSummer(QDate(2025, 7, 1), QTime(1, 30, 0), QTimeZone(2 * 3600));
    // 01:30 on 1 July at two hours ahead of UTC is 23:30 on 30 June, so the day and the month both
    // change in the conversion.
    EXPECT_EQ(reportDate(inBerlinSummer), QStringLiteral("2025-06-30 23:30:00 +0000"));
    EXPECT_EQ(reportDates({}), QStringLiteral("[]"));
    // Dates in a list keep the order given and the single-date format, joined by a comma and a
    // space inside square brackets.
    EXPECT_EQ(reportDates({utc(2025, 3, 4, 5, 6, 7), utc(2025, 12, 31, 23, 59, 59)}),
              QStringLiteral("[2025-03-04 05:06:07 +0000, 2025-12-31 23:59:59 +0000]"));
}

// Pins the titles and the complete rows of the four sections when nothing has been stored or
// granted. Whole maps are compared, so a row that is added, renamed or dropped fails here and the
// table must be changed with it.
TEST_F(ReportSectionsTest, AFreshInstallationShowsEveryDefault) {
    // The reporters are held through their common base so that one loop can check them all. They
    // are constructed together, before the first section is settled.
    const struct {
        std::shared_ptr<DiagnosticsReporting> reporter;
        QString title;
        Rows rows;
    } cases[] = {
        {std::make_shared<PermissionsReporter>(),
         QStringLiteral("Quillet Permissions"),
         {{QStringLiteral("All permissions granted"), QStringLiteral("false")},
          {QStringLiteral("Is automation permissions granted"), QStringLiteral("false")},
          {QStringLiteral("Is Shortcuts folder access granted"), QStringLiteral("false")},
          {QStringLiteral("Shortcuts Inspector status"), QStringLiteral("idle")}}},
        {std::make_shared<AppStateReporter>(),
         QStringLiteral("Quillet App State"),
         {{QStringLiteral("Is folder watcher running"), QStringLiteral("false")},
          {QStringLiteral("Number of global workflows"), QStringLiteral("0")},
          {QStringLiteral("Number of tagged workflows"), QStringLiteral("0")},
          {QStringLiteral("Number of workflow calls"), QStringLiteral("0")},
          {QStringLiteral("Number of workflows with Tagger actions"), QStringLiteral("0")},
          {QStringLiteral("Shortcuts DB available"), QStringLiteral("false")}}},
        {std::make_shared<AppSettingsReporter>(),
         QStringLiteral("Quillet App Settings"),
         {{QStringLiteral("Launch at login"), QStringLiteral("false")},
          {QStringLiteral("Show empty app section in menu"), QStringLiteral("true")},
          {QStringLiteral("Show empty general section in menu"), QStringLiteral("true")},
          {QStringLiteral("Show hints"), QStringLiteral("true")},
          {QStringLiteral("Show window on app launch"), QStringLiteral("true")},
          {QStringLiteral("Use AppleScript Workflow Runner"), QStringLiteral("false")}}},
        {std::make_shared<MigrationsReporter>(),
         QStringLiteral("Quillet Migration"),
         {{QStringLiteral("Completed"), QStringLiteral("false")},
          {QStringLiteral("History"), QStringLiteral("[]")},
          {QStringLiteral("Last attempt"), QStringLiteral("never")},
          {QStringLiteral("Last error"), QString()},
          {QStringLiteral("Stats"), QString()},
          {QStringLiteral("Version"), QString()}}},
    };
    for (const auto& entry : cases) {
        const DiagnosticsSection section = settled(*entry.reporter);
        EXPECT_EQ(section.title, entry.title);
        EXPECT_EQ(section.content, entry.rows) << entry.title.toStdString();
        EXPECT_TRUE(section.showsTitle);
        EXPECT_FALSE(section.formatter) << "the builder's own layout applies";
    }
}

// Shows which grants the summary row depends on. Consent to automation matters only while the
// AppleScript runner is chosen: with consent denied the summary is false for that runner and true
// for the command-line one, although the automation row reads false in both cases.
TEST_F(ReportSectionsTest, PermissionsFollowTheFolderGrantAndTheConsentTheRunnerNeeds) {
    const struct {
        const char* name;
        // What the fake answers when asked for consent: 0 in the case where it is given, -1743 in
        // the cases where it is denied.
        int consentResult;
        bool appleScriptRunner;
        Rows rows;
    } cases[] = {
        {"consent given, AppleScript runner",
         0,
         true,
         {{QStringLiteral("All permissions granted"), QStringLiteral("true")},
          {QStringLiteral("Is automation permissions granted"), QStringLiteral("true")},
          {QStringLiteral("Is Shortcuts folder access granted"), QStringLiteral("true")},
          {QStringLiteral("Shortcuts Inspector status"), QStringLiteral("idle")}}},
        {"consent denied, AppleScript runner",
         -1743,
         true,
         {{QStringLiteral("All permissions granted"), QStringLiteral("false")},
          {QStringLiteral("Is automation permissions granted"), QStringLiteral("false")},
          {QStringLiteral("Is Shortcuts folder access granted"), QStringLiteral("true")},
          {QStringLiteral("Shortcuts Inspector status"), QStringLiteral("idle")}}},
        {"consent denied, command-line runner",
         -1743,
         false,
         {{QStringLiteral("All permissions granted"), QStringLiteral("true")},
          {QStringLiteral("Is automation permissions granted"), QStringLiteral("false")},
          {QStringLiteral("Is Shortcuts folder access granted"), QStringLiteral("true")},
          {QStringLiteral("Shortcuts Inspector status"), QStringLiteral("idle")}}},
    };
    ShortcutsLibraryBuilder library;
    library.addWorkflow(QStringLiteral("Resize Image"), {});
    for (const auto& entry : cases) {
        // The cases share one fixture, so the shared instances of the previous case are dropped
        // first. The consent answer and the runner choice are then put in place before the
        // permission objects of this case are created.
        resetSharedInstancesForTesting();
        m_appleEvents->setFixedConsentResult(entry.consentResult);
        defaults()->set(entry.appleScriptRunner, QStringLiteral("useAppleScriptWorkflowRunner"));
        grantWith(library);
        // Called for its effect alone: it brings the shared object into being, so that work it
        // queues is run by settled() before the report is read.
        AutomationPermissions::shared();
        EXPECT_EQ(settled(PermissionsReporter()).content, entry.rows) << entry.name;
    }
}

// The runner choice is left at its default, the command-line one, for which automation consent
// does not count. With the folder granted as well, the denied accessibility permission is what
// turns the summary to false.
TEST_F(ReportSectionsTest, ADeniedAccessibilityPermissionShowsInTheInspectorRowAndTheSummary) {
    ShortcutsLibraryBuilder library;
    library.addWorkflow(QStringLiteral("Resize Image"), {});
    m_env.accessibility().setTrusted(false);
    grantWith(library);
    const Rows rows = settled(PermissionsReporter()).content;
    EXPECT_EQ(rows.value(QStringLiteral("Shortcuts Inspector status")), QStringLiteral("permissionDenied"));
    EXPECT_EQ(rows.value(QStringLiteral("All permissions granted")), QStringLiteral("false"));
    EXPECT_EQ(rows.value(QStringLiteral("Is Shortcuts folder access granted")), QStringLiteral("true"));
}

// Four workflows separate the counts from one another: three are tagged, two of those globally,
// and two hold the legacy action. The untagged one adds to none of the numbers.
TEST_F(ReportSectionsTest, AppStateCountsTheTaggedWorkflowsOfTheGrantedLibraryAndOpensItsDatabase) {
    ShortcutsLibraryBuilder library;
    const qint64 resize = library.addWorkflow(QStringLiteral("Resize Image"), {});
    // Two workflows still hold the legacy action; their tags are in place, so nothing is migrated.
    const QVariantList legacy{TestSupport::ShortcutsActions::globalTaggerAction()};
    const qint64 translate = library.addWorkflow(QStringLiteral("Translate"), legacy);
    const qint64 archive = library.addWorkflow(QStringLiteral("Archive"), legacy);
    library.addWorkflow(QStringLiteral("Untagged"), {});
    grantWith(library);
    tag(library, resize, QStringLiteral("com.example.editor"));
    tag(library, translate, std::nullopt);
    tag(library, archive, std::nullopt);
    // The call count comes from the app state and not from the library, so it is set directly,
    // with a value large enough to show that no digit grouping is applied.
    AppState::shared().setShortcutsCallCount(1234567);

    // Nothing has asked for the Shortcuts database yet: the report's question opens it, and the watcher the
    // library coordinator made at launch and its first reading follow in later main-thread turns.
    libraryCoordinatorForTesting();
    // Uses report() directly, because running the queue first would hide what is checked here: the
    // database is reported as available within the very call that opens it.
    EXPECT_EQ(AppStateReporter().report().content.value(QStringLiteral("Shortcuts DB available")),
              QStringLiteral("true"));
    // Tagged is 3 for Resize Image, Translate and Archive; global is 2 for the last two, whose
    // tags have no target. Translate and Archive also give the 2 for Tagger actions.
    const Rows expected{{QStringLiteral("Is folder watcher running"), QStringLiteral("true")},
                        {QStringLiteral("Number of global workflows"), QStringLiteral("2")},
                        {QStringLiteral("Number of tagged workflows"), QStringLiteral("3")},
                        {QStringLiteral("Number of workflow calls"), QStringLiteral("1234567")},
                        {QStringLiteral("Number of workflows with Tagger actions"), QStringLiteral("2")},
                        {QStringLiteral("Shortcuts DB available"), QStringLiteral("true")}};
    // A second report is needed because the watcher and the first reading of the library arrive
    // only when the queued turns run, which settled() does beforehand.
    EXPECT_EQ(settled(AppStateReporter()).content, expected);
}

// The tag is written while access is still granted, so the zeros below come from the revoked
// access and not from an absence of tags.
TEST_F(ReportSectionsTest, WithoutFolderAccessTheDatabaseIsUnavailableAndNothingCounts) {
    ShortcutsLibraryBuilder library;
    const qint64 resize = library.addWorkflow(QStringLiteral("Resize Image"), {});
    grantWith(library);
    tag(library, resize, std::nullopt);
    // Revoked: the tag stays stored, but the library may no longer be read.
    ShortcutsFolderAccess::shared().setBookmarkBase64(std::nullopt);
    // The grant is held both as encoded bookmark data and as a URL. Both are cleared, and the
    // queue is run, before the test requires that access is really gone.
    ShortcutsFolderAccess::shared().setBookmarkURL(std::nullopt);
    m_env.clock().runUntilIdle();
    ASSERT_FALSE(ShortcutsFolderAccess::shared().isGranted());

    const Rows rows = settled(AppStateReporter()).content;
    EXPECT_EQ(rows.value(QStringLiteral("Number of global workflows")), QStringLiteral("0"));
    EXPECT_EQ(rows.value(QStringLiteral("Number of tagged workflows")), QStringLiteral("0"));
    EXPECT_EQ(rows.value(QStringLiteral("Shortcuts DB available")), QStringLiteral("false"));
}

// Each setting is given the opposite of its fresh-installation value, so a row that ignored its
// stored value and showed the default would fail.
TEST_F(ReportSectionsTest, SettingsShowWhatTheUserChangedAndTheAutostartEntry) {
    // setEnabled() returns an optional, and the test goes on only if it is empty. The launch row
    // is read from the autostart entry this creates, not from the user defaults.
    ASSERT_FALSE(Platform::AutostartLoginItems().setEnabled(true).has_value());
    for (const char* key : {"showEmptyAppSectionInMenu", "showEmptyGeneralSectionInMenu", "showHints",
                            "showWindowOnAppLaunch"}) {
        defaults()->set(false, QString::fromLatin1(key));
    }
    defaults()->set(true, QStringLiteral("useAppleScriptWorkflowRunner"));

    const Rows expected{{QStringLiteral("Launch at login"), QStringLiteral("true")},
                        {QStringLiteral("Show empty app section in menu"), QStringLiteral("false")},
                        {QStringLiteral("Show empty general section in menu"), QStringLiteral("false")},
                        {QStringLiteral("Show hints"), QStringLiteral("false")},
                        {QStringLiteral("Show window on app launch"), QStringLiteral("false")},
                        {QStringLiteral("Use AppleScript Workflow Runner"), QStringLiteral("true")}};
    EXPECT_EQ(settled(AppSettingsReporter()).content, expected);
}

// The entry file still exists here, so the row has to follow the entry's content and not merely
// its presence. In a desktop entry, Hidden=true means that it is to be treated as if it were
// deleted.
TEST_F(ReportSectionsTest, LaunchAtLoginIsOffWhileTheDesktopSkipsTheEntry) {
    const Platform::AutostartLoginItems loginItems;
    ASSERT_FALSE(Platform::AutostartLoginItems().setEnabled(true).has_value());
    QFile entry(loginItems.entryPath());
    // Append mode keeps what setEnabled() wrote and puts the new key at the end, where it belongs
    // to the last group of the file.
    ASSERT_TRUE(entry.open(QIODevice::Append));
    entry.write("Hidden=true\n");
    // Closing flushes the buffered line to disk, so that the reporter reads the changed entry.
    entry.close();

    EXPECT_EQ(settled(AppSettingsReporter()).content.value(QStringLiteral("Launch at login")),
              QStringLiteral("false"));
}

// Writes the outcome of a migration straight into the defaults, without running one, and checks
// how each stored value is shown.
TEST_F(ReportSectionsTest, MigrationShowsTheStoredOutcomeWithTheStatisticsAsOneLineOfJSON) {
    TaggerActionMigrationStatistics statistics;
    statistics.totalWorkflowsFound = 2;
    statistics.totalTagsFound = 3;
    statistics.validRecords = 2;
    statistics.invalidRecords = 1;
    statistics.successfullyMigrated = 2;
    // The quotation marks and the line break are deliberate: JSON has to escape both, so the text
    // stays on one line and can still be parsed back to the same error.
    statistics.errors = {QStringLiteral("Invalid workflow ID: \"Broken\"\nsecond line")};
    statistics.startTime = utc(2025, 3, 4, 5, 6, 7);
    statistics.endTime = utc(2025, 3, 4, 5, 6, 9);
    defaults()->set(true, QStringLiteral("migrationCompleted"));
    defaults()->set(QStringLiteral("1.0.0"), QStringLiteral("migrationVersion"));
    defaults()->set(statistics.rawValue(), QStringLiteral("migrationStats"));
    defaults()->set(utc(2025, 3, 5, 6, 7, 8), QStringLiteral("lastMigrationAttempt"));
    defaults()->set(QStringLiteral("Shortcuts database is not available"),
                    QStringLiteral("lastMigrationError"));
    // The history is stored through its own key object, whereas the values above are set under
    // their literal key names. The two dates must come back in the order saved.
    DateArrayUserDefaultsKey::migrationHistory().save({utc(2025, 3, 4, 5, 6, 9), utc(2025, 3, 5, 6, 7, 8)});

    const Rows rows = settled(MigrationsReporter()).content;
    EXPECT_EQ(rows.value(QStringLiteral("Completed")), QStringLiteral("true"));
    EXPECT_EQ(rows.value(QStringLiteral("History")),
              QStringLiteral("[2025-03-04 05:06:09 +0000, 2025-03-05 06:07:08 +0000]"));
    EXPECT_EQ(rows.value(QStringLiteral("Last attempt")), QStringLiteral("2025-03-05 06:07:08 +0000"));
    EXPECT_EQ(rows.value(QStringLiteral("Last error")),
              QStringLiteral("Shortcuts database is not available"));
    EXPECT_EQ(rows.value(QStringLiteral("Version")), QStringLiteral("1.0.0"));

    const QString stats = rows.value(QStringLiteral("Stats"));
    EXPECT_FALSE(stats.contains(QLatin1Char('\n'))) << stats.toStdString();
    // Reading the shown text back must give equal statistics, which proves that the escaping and
    // the dates lose nothing.
    EXPECT_EQ(TaggerActionMigrationStatistics::fromRawValue(stats), statistics);
    // Checks the compact form, with no space after the colon. Times are seconds since 2001-01-01
    // 00:00:00 UTC: 2025-03-04 05:06:07 is 762757567, and the end two seconds later is 762757569.
    // The failed count was never set and shows as 0.
    for (const char* field :
         {"\"totalWorkflowsFound\":2", "\"totalTagsFound\":3", "\"validRecords\":2", "\"invalidRecords\":1",
          "\"successfullyMigrated\":2", "\"failed\":0", "\"startTime\":762757567", "\"endTime\":762757569"}) {
        EXPECT_TRUE(stats.contains(QString::fromLatin1(field))) << field << " in " << stats.toStdString();
    }
    EXPECT_EQ(settled(MigrationsReporter()).content.value(QStringLiteral("Stats")), stats)
        << "the same statistics give the same text";
}

// Each value has a wrong type somewhere: text where the statistics need a number, a word among the
// history dates, and a string in place of a date for the last attempt.
TEST_F(ReportSectionsTest, StoredValuesThatCannotBeReadShowAsNothingStored) {
    defaults()->set(QStringLiteral("{\"totalTagsFound\":\"three\"}"), QStringLiteral("migrationStats"));
    defaults()->set(QVariantList{utc(2025, 3, 4, 5, 6, 7), QStringLiteral("yesterday")},
                    QStringLiteral("migrationHistory"));
    defaults()->set(QStringLiteral("2025-03-05"), QStringLiteral("lastMigrationAttempt"));

    const Rows rows = settled(MigrationsReporter()).content;
    EXPECT_EQ(rows.value(QStringLiteral("Stats")), QString());
    // One unreadable element discards the whole list, including the valid date beside it.
    EXPECT_EQ(rows.value(QStringLiteral("History")), QStringLiteral("[]"));
    // The string looks like a date, but it is not converted: only a stored date value counts as an
    // attempt.
    EXPECT_EQ(rows.value(QStringLiteral("Last attempt")), QStringLiteral("never"));
}
