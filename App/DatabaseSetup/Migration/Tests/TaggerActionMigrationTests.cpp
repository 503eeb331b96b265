/*
 * Runs the Tagger migration against a made-up Shortcuts library and checks the stored tags,
 * progress, statistics, user defaults and log. The fixture supplies the environment, a
 * controllable clock and a log capture, and a run advances only when a test drives that clock.
 * Most scenarios launch with access granted but no library, then write one, so that no automatic
 * migration gets ahead of the test; others let the library coordinator start the migration itself.
 * The shared instances are reset after each test, and within a test to imitate a relaunch.
 */
#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "State/DateArrayUserDefaultsKey.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

using TestSupport::ShortcutsLibraryBuilder;
namespace Actions = TestSupport::ShortcutsActions;
using Kind = TaggerActionMigration::ProgressMessage::Kind;
using ErrorKind = TaggerActionMigration::MigrationError::Kind;

namespace {

// The part of a tag row that identifies it. The optionals keep a NULL column apart from an empty
// text, so a global tag stored with "" would fail the comparison.
struct StoredTag {
    QString workflowID;
    std::optional<QString> targetBundleID;
    std::optional<QString> submenu;

    bool operator==(const StoredTag& other) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. A global tag
// prints as its workflow identifier followed by "|NULL|NULL".
void PrintTo(const StoredTag& tag, std::ostream* out) {
    *out << tag.workflowID.toStdString() << "|"
         << tag.targetBundleID.value_or(QStringLiteral("NULL")).toStdString() << "|"
         << tag.submenu.value_or(QStringLiteral("NULL")).toStdString();
}

// The identifiers are computed from the titles alone, so the expectations can name a workflow
// before a library exists. The titles must match those used in legacyLibrary().
const QString editorTools = ShortcutsLibraryBuilder::workflowIDForTitle(QStringLiteral("Editor Tools"));
const QString dailyNotes = ShortcutsLibraryBuilder::workflowIDForTitle(QStringLiteral("Daily Notes"));
const QString invalidRecordText = QStringLiteral("Invalid record for 'Broken': Invalid workflow primary key");

// One app action for "Com.Example.App " in the submenu " Tools", one general action, and one action in
// a workflow whose primary key is 0, beside a workflow without legacy actions.
ShortcutsLibraryBuilder legacyLibrary() {
    ShortcutsLibraryBuilder library;
    // The capitals and the stray spaces are deliberate input: the tests expect the target
    // lower-cased with its trailing space kept, and the submenu trimmed.
    library.addWorkflow(
        QStringLiteral("Editor Tools"),
        {Actions::action(QStringLiteral("is.workflow.actions.comment")),
         Actions::appTaggerAction(QStringLiteral("Example"), QStringLiteral("Com.Example.App "),
                                  QStringLiteral(" Tools"))});
    library.addWorkflow(QStringLiteral("Daily Notes"), {Actions::globalTaggerAction()});
    library.addWorkflow(QStringLiteral("Plain"),
                        {Actions::action(QStringLiteral("is.workflow.actions.comment"))});
    // Added as a raw row because the test needs to choose the primary key itself. The key 0 makes
    // the record invalid, yet its action is still found and counted.
    library.addRow({0, QStringLiteral("Broken"), QStringLiteral("BROKEN-0"), 700000000.0,
                    Actions::binaryPropertyList({Actions::globalTaggerAction()})});
    return library;
}

// Keeps the rows of legacyLibrary() with a primary key above 0, which leaves out only "Broken".
// Copying whole rows keeps the remaining keys and identifiers the same in both libraries.
ShortcutsLibraryBuilder withoutInvalidWorkflow() {
    const ShortcutsLibraryBuilder legacy = legacyLibrary();
    ShortcutsLibraryBuilder library;
    for (const auto& row : legacy.rows()) {
        if (row.primaryKey > 0) {
            library.addRow(row);
        }
    }
    return library;
}

class TaggerActionMigrationTest : public ::testing::Test {
protected:
    // Creates the folder without a library in it, so a test decides when the library appears.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_env.shortcutsFolder())); }
    // Runs before the fixture's members are destroyed, so the shared instances are reset while the
    // environment and the log capture still exist.
    void TearDown() override { resetSharedInstancesForTesting(); }

    // Looks the instance up on every call. After a reset the next call therefore reaches the new
    // instance, where a kept reference would point to the old one.
    TaggerActionMigration& migration() { return TaggerActionMigration::shared(); }
    static std::shared_ptr<Platform::UserDefaults> defaults() { return Platform::UserDefaults::standard(); }

    // Quillet launched with the grant of an earlier run before the Shortcuts app wrote its library: the
    // check after the grant has nothing to read, so the runs below are the test's own.
    void launchBeforeLibrary() {
        // The bookmark has to be stored before the shared instances are created, as they stand for
        // a launch that finds an earlier grant.
        m_env.storeFolderBookmark();
        ShortcutsDB::shared();
        libraryCoordinatorForTesting();
        m_env.clock().runUntilIdle();
        ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());
        // Drops the launch's messages, so that later checks of the exact log or of message counts
        // see only what the test caused.
        m_log.clear();
    }
    void launchWith(const ShortcutsLibraryBuilder& library) {
        launchBeforeLibrary();
        m_env.writeLibrary(library);
        // What the watcher's report of the new library does first; the migration it would start is left to
        // the test.
        ASSERT_TRUE(QuilletDB::shared().refreshShortcutsAttachment());
    }

    // Starts a run and drives the clock until nothing is left to do; the task's value is read only
    // after that. The check is an EXPECT because GoogleTest's ASSERT macros work only in functions
    // returning void. With force false the run depends on the needed-check, with force true it
    // goes ahead regardless.
    TaggerActionMigration::MigrationResult run(bool force) {
        const auto task = migration().performMigration(force);
        m_env.clock().runUntilIdle();
        EXPECT_TRUE(task.isFinished());
        return task.value();
    }

    // Reads the table directly rather than through the migration. The order by id puts the latest
    // insertion last, which the tests using back() rely on.
    static std::vector<StoredTag> storedTags() {
        return QuilletDB::shared().dbQueue()->read([](DatabaseConnection& db) {
            return db.fetchAll(
                QStringLiteral(
                    "SELECT workflow_id, target_bundle_id, submenu FROM workflow_tags ORDER BY id"),
                {}, [](const DatabaseRow& row) {
                    return StoredTag{row.text("workflow_id"), row.optionalText("target_bundle_id"),
                                     row.optionalText("submenu")};
                });
        });
    }

    // The leading nullopt leaves the row's id open, and both timestamps take the same moment. Used
    // to place rows that exist before the migration runs.
    static void insertTag(const QString& workflowID, qint64 workflowPK, std::optional<QString> target,
                          std::optional<QString> submenu) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QuilletDB::shared().createWorkflowTag(
            {std::nullopt, workflowID, workflowPK, std::move(target), std::move(submenu), now, now});
    }

    QStringList log() const { return m_log.messages("TaggerActionMigration"); }

    // The needed-check answers false, and a forced run fails where the database is first needed.
    void expectForcedRunToFail(ErrorKind error, const QString& text, double progress) {
        // The check comes first and logs one failure. The count of 1 further down then also shows
        // that the forced run did not repeat the check.
        const auto check = migration().isMigrationNeeded();
        m_env.clock().runUntilIdle();
        EXPECT_FALSE(check.value());
        const auto result = run(true);
        ASSERT_TRUE(result.isFailure());
        // The cause arrives wrapped: the outer error is migrationFailed and carries the specific
        // error inside, while the progress message and the stored text show only the inner error's
        // description.
        EXPECT_EQ(result.error(), TaggerActionMigration::MigrationError::migrationFailed(
                                      TaggerActionMigration::MigrationError(error).toError()));
        EXPECT_EQ(migration().progressMessage(), TaggerActionMigration::ProgressMessage::failed(text));
        EXPECT_EQ(migration().progress(), progress);
        EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::failed);
        // A failure must leave its text and the time of the attempt behind but must not set the
        // completion flag, or a later launch would skip the migration.
        EXPECT_EQ(defaults()->stringForKey(QStringLiteral("lastMigrationError")), text);
        EXPECT_TRUE(defaults()->dateForKey(QStringLiteral("lastMigrationAttempt")).has_value());
        EXPECT_FALSE(defaults()->boolForKey(QStringLiteral("migrationCompleted")));
        EXPECT_TRUE(log().filter(QStringLiteral("Failed to check if migration needed")).size() == 1);
        EXPECT_TRUE(log().filter(QStringLiteral("Migration failed")).size() == 1);
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::UnifiedLog::LogCapture m_log;
};

// Makes comparisons independent of the order in which tags were inserted. Only the workflow
// identifier is compared, so the result is fully determined only when each workflow has one tag.
// The expected lists must follow identifier order too, which puts Daily Notes before Editor Tools.
std::vector<StoredTag> sorted(std::vector<StoredTag> tags) {
    std::sort(tags.begin(), tags.end(), [](const StoredTag& left, const StoredTag& right) {
        return left.workflowID < right.workflowID;
    });
    return tags;
}

} // namespace

TEST_F(TaggerActionMigrationTest, AFirstRunStoresTheLegacyTagsAndRemembersItsCompletion) {
    launchWith(legacyLibrary());
    // Both lists record the getters' values at the moment of each signal, so they show the
    // sequence of stages and not just the final state. They are connected before the run because
    // the first stage is reported during it.
    QList<double> progress;
    QList<Kind> messages;
    QObject::connect(&migration(), &TaggerActionMigration::progressChanged, &migration(),
                     [&] { progress.append(migration().progress()); });
    QObject::connect(&migration(), &TaggerActionMigration::progressMessageChanged, &migration(),
                     [&] { messages.append(migration().progressMessage()->kind()); });

    const auto result = run(false);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(sorted(storedTags()),
              (std::vector<StoredTag>{
                  {dailyNotes, std::nullopt, std::nullopt},
                  {editorTools, QStringLiteral("com.example.app "), QStringLiteral("Tools")},
              }));
    const TaggerActionMigrationStatistics& statistics = migration().statistics();
    EXPECT_EQ(result.value(), statistics);
    // Of four workflows "Plain" has no legacy action, which leaves 3 workflows with one tag each.
    // "Broken" fails validation, so 3 found tags split into 2 valid and 1 invalid, and both valid
    // ones are inserted.
    EXPECT_EQ(statistics.totalWorkflowsFound, 3);
    EXPECT_EQ(statistics.totalTagsFound, 3);
    EXPECT_EQ(statistics.validRecords, 2);
    EXPECT_EQ(statistics.invalidRecords, 1);
    EXPECT_EQ(statistics.successfullyMigrated, 2);
    EXPECT_EQ(statistics.failed, 0);
    EXPECT_EQ(statistics.errors, QStringList{invalidRecordText});

    // Seven progress values pair with the seven messages below, for example 0.4 with
    // filteringExistingRecords. The comparison of doubles is exact, so the migration must report
    // these very literals.
    EXPECT_EQ(progress, (QList<double>{0.1, 0.3, 0.4, 0.5, 0.7, 0.9, 1.0}));
    EXPECT_EQ(messages, (QList<Kind>{Kind::findingWorkflows, Kind::extractingConfigurations,
                                     Kind::filteringExistingRecords, Kind::validatingData,
                                     Kind::insertingRecords, Kind::finalizing, Kind::completed}));
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
    EXPECT_FALSE(migration().isMigrationInProgress());

    EXPECT_TRUE(defaults()->boolForKey(QStringLiteral("migrationCompleted")));
    EXPECT_EQ(defaults()->stringForKey(QStringLiteral("migrationVersion")), QStringLiteral("1.0.0"));
    const QString storedStatistics =
        defaults()->stringForKey(QStringLiteral("migrationStats")).value_or(QString());
    // Equality after the round trip also covers startTime, which has to survive the conversion to
    // seconds and back to the millisecond.
    EXPECT_EQ(TaggerActionMigrationStatistics::fromRawValue(storedStatistics), statistics);
    // Eight keys are the six counters, errors and startTime; endTime is left out because the run
    // does not set it.
    EXPECT_EQ(QJsonDocument::fromJson(storedStatistics.toUtf8()).object().size(), 8);
    EXPECT_EQ(DateArrayUserDefaultsKey::migrationHistory().load().value_or(QList<QDateTime>()).size(), 1);
    EXPECT_TRUE(defaults()->dateForKey(QStringLiteral("lastMigrationAttempt")).has_value());
    EXPECT_FALSE(defaults()->objectForKey(QStringLiteral("lastMigrationError")).has_value());
    EXPECT_TRUE(log().contains(
        QStringLiteral("Migration needed: true (found 3 tagged workflows, 0 existing records)")));
    EXPECT_TRUE(
        log().contains(QStringLiteral("Invalid migration record for workflow Broken: invalidWorkflowPK")));
    EXPECT_EQ(WorkflowStateManager::shared().taggedWorkflows().size(), 2)
        << "the finished run reloads the lists";

    // The exact log comparison shows that the second run stops at the stored completion flag. It
    // answers with success, not with an error, although it does nothing.
    m_log.clear();
    EXPECT_TRUE(run(false).isSuccess());
    EXPECT_EQ(log(), (QStringList{QStringLiteral("Migration already completed, skipping"),
                                  QStringLiteral("Migration not needed")}));
    EXPECT_EQ(storedTags().size(), 2u);
    EXPECT_EQ(migration().statistics(), statistics) << "a run that is not needed leaves the state alone";
}

TEST_F(TaggerActionMigrationTest, OfTwoCallsMadeTogetherOnlyTheFirstRuns) {
    launchWith(legacyLibrary());
    // Both calls are made before the clock moves, so the second meets a first one that has been
    // accepted but has not progressed. The in-progress guard must therefore be set by the call
    // itself and not by the work it schedules; otherwise both would run.
    const auto first = migration().performMigration(false);
    const auto second = migration().performMigration(false);
    ASSERT_TRUE(second.isFinished()) << "the refused call answers at once";
    EXPECT_EQ(second.value(),
              TaggerActionMigration::MigrationResult::failure(ErrorKind::migrationInProgress));
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::notStarted)
        << "the first call is still in its needed-check";

    m_env.clock().runUntilIdle();
    ASSERT_TRUE(first.isFinished());
    EXPECT_TRUE(first.value().isSuccess());
    EXPECT_EQ(log().filter(QStringLiteral("Migration already in progress")).size(), 1);
    EXPECT_EQ(storedTags().size(), 2u);
}

TEST_F(TaggerActionMigrationTest, AForcedRerunFindsEveryTagPresentGlobalOnesIncluded) {
    // Without the invalid record, which a re-run would validate (and reject) again.
    launchWith(withoutInvalidWorkflow());
    ASSERT_TRUE(run(false).isSuccess());
    // Kept to show that the forced run does not overwrite it: a run that finds nothing to migrate
    // ends as completed but leaves the stored statistics and the history of one entry as they
    // were.
    const QString storedStatistics = *defaults()->stringForKey(QStringLiteral("migrationStats"));
    m_log.clear();

    const auto result = run(true);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(migration().progressMessage(), TaggerActionMigration::ProgressMessage(Kind::alreadyMigrated));
    EXPECT_EQ(migration().progress(), 1.0);
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
    EXPECT_EQ(storedTags().size(), 2u);
    EXPECT_EQ(defaults()->stringForKey(QStringLiteral("migrationStats")), storedStatistics);
    EXPECT_EQ(DateArrayUserDefaultsKey::migrationHistory().load().value_or(QList<QDateTime>()).size(), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("Extracted 2 tagger configurations, 0 need migration")));

    // Inserting an existing global tag again, as a tag written meanwhile would be, adds no second row.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The tag's target and submenu are both NULL, and SQLite treats NULLs as distinct in a UNIQUE
    // index. Such a constraint alone would let a second global tag in, so this case needs its own
    // test. The call reports 1 while the table stays at 2 rows.
    const auto insertion =
        migration().insertWorkflowTags({{std::nullopt, dailyNotes, 2, std::nullopt, std::nullopt, now, now}});
    m_env.clock().runUntilIdle();
    EXPECT_EQ(insertion.value(), 1) << "a tag already present counts as inserted";
    EXPECT_EQ(storedTags().size(), 2u);
}

TEST_F(TaggerActionMigrationTest, OnlyRecordsWithoutAnEqualRowAreMigrated) {
    launchWith(legacyLibrary());
    // Differs from the legacy tag only in its submenu, so it must not count as a match. The next
    // row equals the Daily Notes tag in every compared field and does.
    insertTag(editorTools, 1, QStringLiteral("com.example.app "), QStringLiteral("Other"));
    insertTag(dailyNotes, 2, std::nullopt, std::nullopt);
    // A row of the same workflow with another submenu is no row of this tag: the check counts what is
    // still missing.
    const auto check = migration().isMigrationNeeded();
    m_env.clock().runUntilIdle();
    EXPECT_TRUE(check.value());
    EXPECT_TRUE(log().contains(
        QStringLiteral("Migration needed: true (found 3 tagged workflows, 1 existing records)")));

    // Three tags less the one already present leave two: Editor Tools is valid and "Broken" is
    // not, hence the counters 1 and 1. One insertion on top of the two prepared rows gives 3 rows,
    // with the new one last.
    ASSERT_TRUE(run(true).isSuccess());
    EXPECT_EQ(migration().statistics().validRecords, 1);
    EXPECT_EQ(migration().statistics().invalidRecords, 1);
    EXPECT_EQ(storedTags().back(),
              (StoredTag{editorTools, QStringLiteral("com.example.app "), QStringLiteral("Tools")}));
    EXPECT_EQ(storedTags().size(), 3u);
}

TEST_F(TaggerActionMigrationTest, ARunWhoseInsertsFailEndsAsFailedAndIsNotStoredAsCompleted) {
    launchWith(legacyLibrary());
    // The trigger makes SQLite refuse inserts for Daily Notes only. This gives a run in which one
    // tag goes in and another fails, without touching the migration's code.
    QuilletDB::shared().dbQueue()->write([](DatabaseConnection& db) {
        db.execute(
            QStringLiteral("CREATE TRIGGER refuse_daily_notes BEFORE INSERT ON workflow_tags "
                           "WHEN NEW.workflow_id = '%1' BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
                .arg(dailyNotes));
    });

    const auto result = run(false);
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error(),
              TaggerActionMigration::MigrationError::migrationFailed(
                  TaggerActionMigration::MigrationError(ErrorKind::insertionFailed).toError()));
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::failed);
    EXPECT_EQ(migration().progressMessage()->localizedText(),
              QStringLiteral("Migration failed: Some workflow tags could not be stored"));
    EXPECT_EQ(migration().statistics().successfullyMigrated, 1);
    EXPECT_EQ(migration().statistics().failed, 1);
    // Stops the test before errors[1] is read from a shorter list. The invalid record comes first
    // because validation precedes insertion; the insertion error follows it.
    ASSERT_EQ(migration().statistics().errors.size(), 2);
    EXPECT_TRUE(migration().statistics().errors[1].startsWith(
        QStringLiteral("Failed to insert tag for workflow '%1': ").arg(dailyNotes)));
    EXPECT_FALSE(migration().isMigrationInProgress());

    // The completion flag, the statistics and the history stay unwritten after a partial failure,
    // which is what lets a later launch try again. The statistics in memory still show what
    // happened.
    EXPECT_FALSE(defaults()->boolForKey(QStringLiteral("migrationCompleted")));
    EXPECT_FALSE(defaults()->objectForKey(QStringLiteral("migrationStats")).has_value());
    EXPECT_EQ(DateArrayUserDefaultsKey::migrationHistory().load(), std::nullopt);
    EXPECT_EQ(defaults()->stringForKey(QStringLiteral("lastMigrationError")),
              QStringLiteral("Some workflow tags could not be stored"));
    EXPECT_EQ(storedTags(), (std::vector<StoredTag>{
                                {editorTools, QStringLiteral("com.example.app "), QStringLiteral("Tools")}}));
    // The workflow lists are reloaded after a failed run too, since a part of its tags may have
    // been stored.
    EXPECT_EQ(WorkflowStateManager::shared().taggedWorkflows().size(), 1) << "the tag that went in is shown";
}

// An invalid record cannot be mended by running again, so it does not count against the run; only
// failed insertions do. With 0 valid and 1 invalid record the run still sets the completion flag
// and stores no tag.
TEST_F(TaggerActionMigrationTest, ARunWithOnlyInvalidRecordsStillCompletes) {
    ShortcutsLibraryBuilder library;
    library.addRow({0, QStringLiteral("Broken"), QStringLiteral("BROKEN-0"), 700000000.0,
                    Actions::binaryPropertyList({Actions::globalTaggerAction()})});
    launchWith(library);

    const auto result = run(false);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value().validRecords, 0);
    EXPECT_EQ(result.value().invalidRecords, 1);
    EXPECT_TRUE(storedTags().empty());
    EXPECT_TRUE(defaults()->boolForKey(QStringLiteral("migrationCompleted")));
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
}

// The library exists, but no bookmark is stored, so the launch has no access to it. The failure is
// expected at 0.1, the progress of the finding stage, before anything has been read.
TEST_F(TaggerActionMigrationTest, WithoutAccessSinceLaunchTheForcedRunFailsAtItsFirstStage) {
    m_env.writeLibrary(legacyLibrary());
    ShortcutsDB::shared();
    libraryCoordinatorForTesting();
    m_env.clock().runUntilIdle();
    expectForcedRunToFail(ErrorKind::shortcutsDBUnavailable,
                          QStringLiteral("Shortcuts database is not available"), 0.1);
}

TEST_F(TaggerActionMigrationTest, WithoutATagDatabaseTheForcedRunFailsAtTheFilterStage) {
    launchWith(legacyLibrary());
    // The library read while access was granted stays known until it changes.
    const auto scan = ShortcutsDB::shared().taggerWorkflowRecords();
    m_env.clock().runUntilIdle();
    ASSERT_EQ(scan.value().size(), 3);
    // Both the bookmark and the folder URL are cleared before the queue is reset, so the database
    // is not opened again with the old grant.
    ShortcutsFolderAccess::shared().setBookmarkBase64(std::nullopt);
    ShortcutsFolderAccess::shared().setBookmarkURL(std::nullopt);
    QuilletDB::shared().resetDatabaseQueue();
    m_env.clock().runUntilIdle();
    expectForcedRunToFail(ErrorKind::quilletDBUnavailable,
                          QStringLiteral("Quillet database is not available"), 0.4);
}

// Library and bookmark are both in place before the shared instances are created, the reverse of
// launchBeforeLibrary(). The test never calls performMigration(); the coordinator must start the
// run, as its log message confirms.
TEST_F(TaggerActionMigrationTest, TheWatcherMigratesAfterTheGrantAtLaunch) {
    m_env.writeLibrary(legacyLibrary());
    m_env.storeFolderBookmark();
    ShortcutsDB::shared();
    libraryCoordinatorForTesting();
    m_env.clock().runUntilIdle();

    EXPECT_TRUE(m_log.messages("ShortcutsLibraryCoordinator")
                    .contains(QStringLiteral("Running tagger migration after permissions granted")));
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
    EXPECT_EQ(storedTags().size(), 2u);
    EXPECT_TRUE(defaults()->boolForKey(QStringLiteral("migrationCompleted")));
}

TEST_F(TaggerActionMigrationTest, ANewInstanceShowsTheStoredOutcome) {
    launchWith(legacyLibrary());
    ASSERT_TRUE(run(false).isSuccess());
    // A copy, because the failing run below replaces the live statistics and the instance itself
    // is reset afterwards.
    const TaggerActionMigrationStatistics completed = migration().statistics();
    // A later forced run that fails leaves the completion stored.
    ShortcutsFolderAccess::shared().setBookmarkBase64(std::nullopt);
    ShortcutsFolderAccess::shared().setBookmarkURL(std::nullopt);
    QuilletDB::shared().resetDatabaseQueue();
    m_env.clock().runUntilIdle();
    ASSERT_TRUE(run(true).isFailure());

    // The new instance has only the user defaults to go by. It must show completed although the
    // last run failed, since the flag and the statistics come from the earlier success. The
    // progress message is not stored, so it starts absent.
    TaggerActionMigration::resetSharedForTesting();
    m_log.clear();
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
    EXPECT_EQ(migration().statistics(), completed);
    EXPECT_EQ(migration().progressMessage(), std::nullopt);
    EXPECT_EQ(defaults()->stringForKey(QStringLiteral("lastMigrationError")),
              QStringLiteral("Quillet database is not available"));
    EXPECT_EQ(log(),
              QStringList{QStringLiteral("Initialized migration status as completed from persisted state")});

    // The two texts fail at different points: the first is valid JSON with a string where a
    // counter belongs, the second does not parse at all. Neither may affect the status, which
    // comes from its own flag.
    for (const QString& stored : {QStringLiteral("{\"totalTagsFound\":\"3\"}"), QStringLiteral("not json")}) {
        defaults()->set(stored, QStringLiteral("migrationStats"));
        TaggerActionMigration::resetSharedForTesting();
        EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
        EXPECT_EQ(migration().statistics().totalTagsFound, 0) << "unreadable statistics leave fresh ones";
    }
    // With the flag off the status falls back to notStarted, whatever is left under the statistics
    // key.
    defaults()->set(false, QStringLiteral("migrationCompleted"));
    TaggerActionMigration::resetSharedForTesting();
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::notStarted);
}

TEST_F(TaggerActionMigrationTest, ARunWhoseInsertsPartlyFailedIsRetriedAtTheNextLaunch) {
    launchWith(legacyLibrary());
    QuilletDB::shared().dbQueue()->write([](DatabaseConnection& db) {
        db.execute(
            QStringLiteral("CREATE TRIGGER refuse_daily_notes BEFORE INSERT ON workflow_tags "
                           "WHEN NEW.workflow_id = '%1' BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
                .arg(dailyNotes));
    });
    // Leaves one of the two valid tags stored and the completion flag unset, the state the next
    // launch has to recover from.
    ASSERT_TRUE(run(false).isFailure());
    ASSERT_EQ(storedTags().size(), 1u);
    // Removes the cause of the failure, so that the retry can succeed. The trigger is part of the
    // database and would otherwise outlast the reset of the shared instances.
    QuilletDB::shared().dbQueue()->write(
        [](DatabaseConnection& db) { db.execute(QStringLiteral("DROP TRIGGER refuse_daily_notes")); });

    // The next launch: the grant's check finds the tag that is still missing and runs again.
    resetSharedInstancesForTesting();
    m_log.clear();
    m_env.storeFolderBookmark();
    ShortcutsDB::shared();
    libraryCoordinatorForTesting();
    m_env.clock().runUntilIdle();
    EXPECT_TRUE(log().contains(
        QStringLiteral("Migration needed: true (found 3 tagged workflows, 1 existing records)")));
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
    EXPECT_EQ(sorted(storedTags()),
              (std::vector<StoredTag>{
                  {dailyNotes, std::nullopt, std::nullopt},
                  {editorTools, QStringLiteral("com.example.app "), QStringLiteral("Tools")},
              }));
    EXPECT_TRUE(defaults()->boolForKey(QStringLiteral("migrationCompleted")));
}

TEST_F(TaggerActionMigrationTest, ALibraryLockedAtLaunchIsAttachedAndMigratedOnceTheLockEnds) {
    m_env.writeLibrary(legacyLibrary());
    // The Shortcuts app holds the exclusive lock of a commit in a rollback journal all through the launch.
    SQLite::Database holder(m_env.libraryPath().toStdString(), SQLite::OPEN_READWRITE);
    holder.exec("BEGIN EXCLUSIVE");
    // Gives the transaction something to write. Without a change SQLite would create no journal
    // and the commit would leave the file untouched, so there would be nothing for the watcher to
    // notice.
    holder.exec("UPDATE ZSHORTCUT SET Z_OPT = 2 WHERE Z_PK = 3");
    m_env.storeFolderBookmark();
    ShortcutsDB::shared();
    libraryCoordinatorForTesting();
    m_env.clock().runUntilIdle();
    ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());

    ASSERT_NE(QuilletDB::shared().dbQueue(), nullptr) << "the tag database opens all the same";
    // The tag database must open without the library attached. The needed-check fails once and
    // leaves the completion flag unset, so the migration is still due when the lock ends.
    EXPECT_FALSE(QuilletDB::shared().isAttached());
    EXPECT_TRUE(storedTags().empty());
    EXPECT_EQ(log().filter(QStringLiteral("Failed to check if migration needed")).size(), 1)
        << log().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(defaults()->boolForKey(QStringLiteral("migrationCompleted")));

    // The commit ends the lock; the watcher reports the journal's coming and going after its quiet time.
    holder.exec("COMMIT");
    // The order matters: pending Qt events are delivered first so that the change is noticed, and
    // only then does the clock move past the quiet time that starts with it. The last
    // runUntilIdle() carries out the work this sets off.
    QCoreApplication::processEvents();
    m_env.clock().runUntilIdle();
    m_env.clock().advance(3.0);
    m_env.clock().runUntilIdle();

    EXPECT_TRUE(QuilletDB::shared().isAttached());
    EXPECT_TRUE(m_log.messages("ShortcutsLibraryCoordinator")
                    .contains(QStringLiteral(
                        "Running tagger migration after the Shortcuts database became readable")));
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
    EXPECT_EQ(storedTags().size(), 2u);
    EXPECT_EQ(WorkflowStateManager::shared().taggedWorkflows().size(), 2);
}

TEST_F(TaggerActionMigrationTest, ACheckMadeBeforeTheGrantIsNotTheAnswerAfterIt) {
    m_env.writeLibrary(legacyLibrary());
    ShortcutsDB::shared();
    libraryCoordinatorForTesting();
    m_env.clock().runUntilIdle();
    // The false answer here means that the library could not be read, not that nothing needs
    // migrating. If it were remembered for the unchanged library, the grant below would lead to no
    // migration.
    const auto check = migration().isMigrationNeeded();
    m_env.clock().runUntilIdle();
    ASSERT_FALSE(check.value()) << "without access the library cannot be read";

    // The user grants access: the check after the grant reads the unchanged library this time.
    m_env.storeFolderBookmark();
    // Sets the same folder and bookmark that a grant by the user leaves behind. The test starts no
    // run itself, so the completed status shows that the change of access alone led to a new check
    // and a migration.
    ShortcutsFolderAccess::shared().setBookmarkURL(QUrl::fromLocalFile(m_env.shortcutsFolder()));
    ShortcutsFolderAccess::shared().setBookmarkBase64(m_env.storedFolderBookmark());
    m_env.clock().runUntilIdle();
    EXPECT_EQ(migration().status(), TaggerActionMigration::MigrationStatus::completed);
    EXPECT_EQ(storedTags().size(), 2u);
}
