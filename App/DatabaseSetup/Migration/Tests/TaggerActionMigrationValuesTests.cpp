/*
 * Checks the values that pass through the tagger action migration: workflows go into
 * extractMigrationRecords, which gives unique records, and validateAndConvertRecords turns records
 * into tags and notes the bad ones in the statistics. Tests of these two stages use the shared
 * migration object, so they run in a fixture that swaps in in-memory settings and resets shared
 * state afterwards. The remaining tests build value types directly: record equality, status texts,
 * progress messages, errors and the JSON form of the statistics. Many expectations are exact
 * texts, so a changed wording, key order or letter case fails here.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsActions.h"

namespace Actions = TestSupport::ShortcutsActions;
using Migration = TaggerActionMigration;
using Kind = Migration::ProgressMessage::Kind;
using ErrorKind = Migration::MigrationError::Kind;

namespace {

// Derives the workflow ID from the row id, so id 4 gives "WF-4", and expectations below rely on
// that form. The actions are encoded as a binary property list, so extraction has to decode them
// too.
CompositeWorkflowRecord workflow(qint64 id, const QString& title, const QVariantList& actions) {
    return CompositeWorkflowRecord::fromColumns(id, Actions::binaryPropertyList(actions), 700000000.0, title,
                                                QStringLiteral("WF-%1").arg(id));
}

// Takes nullopt for a parameter without a value, which is a different case from an empty or blank
// string. The second value stays fixed because no expectation here looks at it.
QVariantMap tagger(const std::optional<QString>& tagType, const std::optional<QString>& identifier,
                   const std::optional<QString>& placement, const std::optional<QString>& submenu) {
    return Actions::taggerAction({tagType, QStringLiteral("Example"), identifier, placement, submenu});
}

// Statistics are read back from the shared migration object after a call, so errors left by one
// test could otherwise show up in the exact list another test expects.
class MigrationStagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::UserDefaults::setStandardForTesting(Platform::UserDefaults::inMemory());
    }
    void TearDown() override {
        // The reset comes first, while the in-memory store is still the standard one, so a shared
        // instance that touches settings during its reset does not reach the real store.
        resetSharedInstancesForTesting();
        Platform::UserDefaults::resetStandardForTesting();
    }

    // As members, the clock scope and the log capture exist before SetUp runs and until after
    // TearDown, so they span the whole test.
    Concurrency::TestClockScope m_clock;
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST_F(MigrationStagesTest, TaggerParametersBecomeRecords) {
    // The target is lower-cased but not trimmed, so "Com.Example.App " keeps its trailing space,
    // while the submenu " Tools" is trimmed to "Tools". An app tag whose identifier is missing or
    // blank becomes general with no target, and a general tag drops the identifier it names.
    // Submenu text counts only with submenu placement: "X" under "top" is dropped, and text made
    // of spaces and a newline becomes nullopt.
    const struct {
        const char* name;
        QVariantMap action;
        // In both expected fields nullopt means that the record has no value at all, which does
        // not compare equal to an empty string.
        std::optional<QString> target;
        std::optional<QString> submenu;
        TagType tagType;
    } cases[] = {
        {"upper-case identifier with a trailing space",
         tagger(QStringLiteral("app"), QStringLiteral("Com.Example.App "), QStringLiteral("submenu"),
                QStringLiteral(" Tools")),
         QStringLiteral("com.example.app "), QStringLiteral("Tools"), TagType::app},
        {"app tag without an application",
         tagger(QStringLiteral("app"), std::nullopt, QStringLiteral("top"), {}), std::nullopt, std::nullopt,
         TagType::general},
        {"app tag with a blank identifier",
         tagger(QStringLiteral("app"), QStringLiteral("  "), QStringLiteral("top"), {}), std::nullopt,
         std::nullopt, TagType::general},
        {"general tag naming an application",
         tagger(QStringLiteral("general"), QStringLiteral("org.example.app"), QStringLiteral("top"), {}),
         std::nullopt, std::nullopt, TagType::general},
        {"top placement with a submenu text",
         tagger(QStringLiteral("app"), QStringLiteral("org.example.app"), QStringLiteral("top"),
                QStringLiteral("X")),
         QStringLiteral("org.example.app"), std::nullopt, TagType::app},
        {"submenu placement with a blank text",
         tagger(QStringLiteral("general"), {}, QStringLiteral("submenu"), QStringLiteral(" \n ")),
         std::nullopt, std::nullopt, TagType::general},
    };
    for (const auto& row : cases) {
        const auto records =
            Migration::shared().extractMigrationRecords({workflow(4, QStringLiteral("Notes"), {row.action})});
        // This has to stop the test on failure, because records[0] below would read past the end
        // of an empty list.
        ASSERT_EQ(records.size(), 1) << row.name;
        EXPECT_EQ(records[0].workflowID, QStringLiteral("WF-4")) << row.name;
        EXPECT_EQ(records[0].workflowPK, 4) << row.name;
        EXPECT_EQ(records[0].targetBundleID, row.target) << row.name;
        EXPECT_EQ(records[0].submenu, row.submenu) << row.name;
        EXPECT_EQ(records[0].tagType, row.tagType) << row.name;
    }
}

// The two tagger actions differ only in "Tools" and " Tools", so they become equal once the
// submenu is trimmed; duplicates must therefore be dropped after the values are normalized. The
// comment action between them gives no record, which is why the log counts 2 in total and 1
// unique.
TEST_F(MigrationStagesTest, EqualConfigurationsInOneWorkflowGiveOneRecord) {
    const auto records = Migration::shared().extractMigrationRecords(
        {workflow(1, QStringLiteral("Notes"),
                  {Actions::appTaggerAction(QStringLiteral("Example"), QStringLiteral("org.example.app"),
                                            QStringLiteral("Tools")),
                   Actions::action(QStringLiteral("is.workflow.actions.comment")),
                   Actions::appTaggerAction(QStringLiteral("Example"), QStringLiteral("org.example.app"),
                                            QStringLiteral(" Tools"))})});
    EXPECT_EQ(records.size(), 1);
    EXPECT_TRUE(m_log.messages("TaggerActionMigration")
                    .contains(QStringLiteral("Extracted 2 total records, 1 unique records")));
}

// Of the four records, the null workflow ID and the primary key 0 are rejected, and the other two
// become tags in input order. One bad record does not stop the conversion of those after it.
TEST_F(MigrationStagesTest, InvalidRecordsAreCountedAsErrorsAndValidOnesBecomeTags) {
    const Migration::MigrationRecord valid{QStringLiteral("WF-1"),         1,
                                           QStringLiteral("Resize Image"), QStringLiteral("org.example.app"),
                                           QStringLiteral("Tools"),        TagType::app};
    const Migration::MigrationRecord noID{
        QString(), 2, QStringLiteral("Daily Notes"), std::nullopt, std::nullopt, TagType::general};
    const Migration::MigrationRecord noKey{
        QStringLiteral("WF-0"), 0, QStringLiteral("Broken"), std::nullopt, std::nullopt, TagType::general};
    // The target here is an optional that holds an empty string, not an absent one. It passes
    // validation even with an app tag type, and conversion turns it into nullopt.
    const Migration::MigrationRecord emptyTarget{
        QStringLiteral("WF-3"), 3, QStringLiteral("Word Count"), QString(), std::nullopt, TagType::app};

    const QList<WorkflowTag> tags =
        Migration::shared().validateAndConvertRecords({valid, noID, noKey, emptyTarget});
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].id, std::nullopt);
    EXPECT_EQ(tags[0].workflowID, QStringLiteral("WF-1"));
    EXPECT_EQ(tags[0].workflowPK, 1);
    EXPECT_EQ(tags[0].targetBundleID, QStringLiteral("org.example.app"));
    EXPECT_EQ(tags[0].submenu, QStringLiteral("Tools"));
    EXPECT_EQ(tags[0].createdAt, tags[0].updatedAt);
    EXPECT_EQ(tags[1].targetBundleID, std::nullopt) << "an empty target is stored as global";
    // Errors follow the input order and name the workflow by its title with the readable reason.
    // The log line checked below ends with the case name invalidWorkflowID instead.
    EXPECT_EQ(Migration::shared().statistics().errors,
              (QStringList{QStringLiteral("Invalid record for 'Daily Notes': Invalid workflow ID"),
                           QStringLiteral("Invalid record for 'Broken': Invalid workflow primary key")}));
    EXPECT_TRUE(m_log.messages("TaggerActionMigration")
                    .contains(QStringLiteral(
                        "Invalid migration record for workflow Daily Notes: invalidWorkflowID")));
}

// The primary key, title and tag type may differ between equal records, so whichever record of an
// equal pair is kept decides those three values.
TEST(TaggerActionMigrationRecord, EqualityTakesIdentifierTargetAndSubmenuOnly) {
    const Migration::MigrationRecord record{QStringLiteral("WF"),    1,
                                            QStringLiteral("A"),     std::nullopt,
                                            QStringLiteral("Tools"), TagType::general};
    Migration::MigrationRecord other = record;
    other.workflowPK = 2;
    other.workflowTitle = QStringLiteral("B");
    other.tagType = TagType::app;
    EXPECT_EQ(record, other);
    // Equal records must hash alike, or a QSet could keep both of them.
    EXPECT_EQ(qHash(record), qHash(other));
    Migration::MigrationRecord emptyTarget = record;
    emptyTarget.targetBundleID = QString();
    EXPECT_FALSE(record == emptyTarget) << "absent equals only absent";
    // Three records go in and two stay: record and other collapse into one, while the empty target
    // counts as a value of its own.
    EXPECT_EQ((QSet<Migration::MigrationRecord>{record, other, emptyTarget}).size(), 2);
}

// Pins the order of the status list as well as the texts, since both lists are compared index by
// index.
TEST(TaggerActionMigrationStatus, RawValuesAreExact) {
    const QStringList raw{QStringLiteral("Not Started"), QStringLiteral("In Progress"),
                          QStringLiteral("Completed"), QStringLiteral("Failed")};
    const QList<Migration::MigrationStatus> statuses = allTaggerActionMigrationStatuses();
    // Guards the indexing below, and fails when a status is added without its text being listed
    // here.
    ASSERT_EQ(statuses.size(), raw.size());
    for (qsizetype index = 0; index < raw.size(); ++index) {
        EXPECT_EQ(rawValue(statuses[index]), raw[index]);
        EXPECT_EQ(taggerActionMigrationStatusFromRawValue(raw[index]), statuses[index]);
        EXPECT_EQ(localizedLabel(statuses[index]), raw[index]);
    }
    // Parsing is case-sensitive: "Completed" is a status, "completed" is not.
    EXPECT_EQ(taggerActionMigrationStatusFromRawValue(QStringLiteral("completed")), std::nullopt);
}

// Two failures are equal only when their texts match, so a change from "disk full" to "locked"
// counts as a new message.
TEST(TaggerActionMigrationProgressMessage, FailuresCompareByTheirText) {
    const auto failed = Migration::ProgressMessage::failed(QStringLiteral("disk full"));
    EXPECT_EQ(failed, Migration::ProgressMessage::failed(QStringLiteral("disk full")));
    EXPECT_FALSE(failed == Migration::ProgressMessage::failed(QStringLiteral("locked")));
    EXPECT_FALSE(failed == Migration::ProgressMessage(Kind::completed));
    EXPECT_EQ(failed.localizedText(), QStringLiteral("Migration failed: disk full"));
    EXPECT_EQ(Migration::ProgressMessage(Kind::findingWorkflows).localizedText(),
              QStringLiteral("Finding workflows with tagger actions..."));
}

// Wrapping puts "Migration failed: " in front of the inner error's own description.
TEST(TaggerActionMigrationError, TextsAndWrapping) {
    const Migration::MigrationError unavailable(ErrorKind::shortcutsDBUnavailable);
    const auto wrapped = Migration::MigrationError::migrationFailed(unavailable.toError());
    EXPECT_EQ(wrapped.plainDescription(),
              QStringLiteral("Migration failed: Shortcuts database is not available"));
    EXPECT_EQ(wrapped.errorDescription(), wrapped.plainDescription());
    EXPECT_EQ(Migration::MigrationError(ErrorKind::invalidWorkflowPK).caseName(),
              QStringLiteral("invalidWorkflowPK"));
    EXPECT_EQ(Migration::MigrationError(ErrorKind::migrationInProgress).plainDescription(),
              QStringLiteral("Migration is already in progress"));
    // A plain case survives the trip through Error and back. The wrapping case does not come back,
    // and neither does an error created under another name, even though it carries a code.
    EXPECT_EQ(Migration::MigrationError::fromError(unavailable.toError()), unavailable);
    EXPECT_EQ(Migration::MigrationError::fromError(wrapped.toError()), std::nullopt);
    EXPECT_EQ(Migration::MigrationError::fromError(Error(QStringLiteral("DatabaseError"), 1, QString())),
              std::nullopt);
}

// The start time is written as seconds since 2001-01-01 UTC: 8767 days give 757468800, and
// 3:04:05.25 adds 11045.25, which makes 757479845.25. The end time is unset, so its key is left
// out instead of being written as null.
TEST(TaggerActionMigrationStatistics, JSONFormWritesSortedKeysAndReadsLeniently) {
    TaggerActionMigrationStatistics statistics = TaggerActionMigrationStatistics::fresh();
    statistics.startTime = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 250), QTimeZone::utc());
    statistics.totalWorkflowsFound = 2;
    statistics.errors = {QStringLiteral("Invalid record for 'A': Invalid workflow ID")};

    const QString text = statistics.rawValue();
    EXPECT_EQ(text,
              QStringLiteral("{\"errors\":[\"Invalid record for 'A': Invalid workflow ID\"],\"failed\":0,"
                             "\"invalidRecords\":0,\"startTime\":757479845.25,\"successfullyMigrated\":0,"
                             "\"totalTagsFound\":0,\"totalWorkflowsFound\":2,\"validRecords\":0}"));
    EXPECT_EQ(TaggerActionMigrationStatistics::fromRawValue(text), statistics);

    // The first text had no end time, so a second round trip is needed to cover that field.
    statistics.endTime = statistics.startTime.addSecs(3);
    EXPECT_EQ(TaggerActionMigrationStatistics::fromRawValue(statistics.rawValue()), statistics);
}

// Leniency covers absent and null fields only; a field that is present with the wrong type rejects
// the whole text instead of taking its default.
TEST(TaggerActionMigrationStatistics, MissingFieldsTakeFreshValuesAndWrongTypesMakeTheTextUnreadable) {
    // Read before parsing, because a missing start time is filled with the current time and must
    // not be earlier than this.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const auto empty = TaggerActionMigrationStatistics::fromRawValue(QStringLiteral("{}"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->totalTagsFound, 0);
    EXPECT_TRUE(empty->errors.isEmpty());
    EXPECT_GE(empty->startTime, before);
    EXPECT_EQ(empty->endTime, std::nullopt);
    EXPECT_EQ(TaggerActionMigrationStatistics::fromRawValue(QStringLiteral("{\"failed\":null}"))->failed, 0);

    // Nothing is converted: the text "3" is not taken as a number, 1.5 is not rounded to a count,
    // and an error list must hold strings. An array at the top level is rejected as well.
    for (const QString& unreadable :
         {QStringLiteral("{\"totalTagsFound\":\"3\"}"), QStringLiteral("{\"validRecords\":1.5}"),
          QStringLiteral("{\"errors\":[1]}"), QStringLiteral("{\"startTime\":\"yesterday\"}"),
          QStringLiteral("[]"), QStringLiteral("")}) {
        EXPECT_EQ(TaggerActionMigrationStatistics::fromRawValue(unreadable), std::nullopt)
            << unreadable.toStdString();
    }
}
