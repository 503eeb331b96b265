/*
 * Runs the settings migration against an in-memory store and checks both the stored values and the
 * exact log lines. A test seeds the old settings, calls migrate() and reads the same store back.
 * The version marker decides whether anything happens, so loops that reuse the store remove it
 * before each row. A full run logs three lines: the start, the result of the runner step and the
 * completion; the link format step logs nothing.
 */
#include <optional>

#include <QVariant>

#include <gtest/gtest.h>

#include "DatabaseSetup/Migration/UserDefaultsMigration.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"

namespace {

const QString markerKey = QStringLiteral("userDefaultsMigrationVersion");
const QString oldRunnerKey = QStringLiteral("experimentalRunWorkflowViaCLI");
const QString runnerKey = QStringLiteral("useAppleScriptWorkflowRunner");
const QString linkFormatKey = QStringLiteral("runWorkflowLinkFormat");

const QString starting = QStringLiteral("Starting user defaults migrations");
const QString completed = QStringLiteral("User defaults migrations completed for version 1.1");
const QString alreadyCompleted = QStringLiteral("User defaults migrations already completed for version 1.1");
const QString noOldKey =
    QStringLiteral("No migration needed: old key 'experimentalRunWorkflowViaCLI' does not exist");

class UserDefaultsMigrationTest : public ::testing::Test {
protected:
    // The migration looks up the standard store itself, so the store the tests write to has to be
    // installed as that one.
    void SetUp() override { Platform::UserDefaults::setStandardForTesting(m_defaults); }
    void TearDown() override { Platform::UserDefaults::resetStandardForTesting(); }

    // Clears earlier lines first, so the result holds only what this run logged. The component
    // name must match the one the migration logs under.
    QStringList migrate() {
        m_log.clear();
        UserDefaultsMigration().performMigrationsIfNeeded();
        return m_log.messages("UserDefaultsMigration");
    }

    std::shared_ptr<Platform::UserDefaults> m_defaults = Platform::UserDefaults::inMemory();
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST_F(UserDefaultsMigrationTest, RunsBothStepsAndStoresTheMarkerUnlessTheMarkerIsCurrent) {
    // The marker is compared as whole text, not ordered as a version: "1.0" and "1.1.0" both
    // differ from "1.1", so both lead to a full run that overwrites them.
    const struct {
        const char* name;
        std::optional<QVariant> marker;
    } cases[] = {
        {"no marker", std::nullopt},
        {"older version", QStringLiteral("1.0")},
        {"longer version text", QStringLiteral("1.1.0")},
    };
    for (const auto& row : cases) {
        // The previous row left "1.1" here, which would make this run stop at once.
        m_defaults->removeObjectForKey(markerKey);
        if (row.marker) {
            m_defaults->set(*row.marker, markerKey);
        }
        m_defaults->set(true, oldRunnerKey);
        m_defaults->set(QStringLiteral("\"title\""), linkFormatKey);

        const QStringList lines = migrate();
        // Index 1 is the runner step's line, which the next test checks. value() gives an empty
        // string when the list is too short, so a missing line fails the comparison instead of
        // reading out of range.
        EXPECT_EQ(lines.value(0), starting) << row.name;
        EXPECT_EQ(lines.value(2), completed) << row.name;
        EXPECT_EQ(m_defaults->objectForKey(oldRunnerKey), std::nullopt) << row.name;
        EXPECT_EQ(m_defaults->stringForKey(linkFormatKey), QStringLiteral("title")) << row.name;
        EXPECT_EQ(m_defaults->objectForKey(markerKey), QVariant(QStringLiteral("1.1"))) << row.name;
    }
}

TEST_F(UserDefaultsMigrationTest, TheRunnerSwitchIsInvertedUnderItsNewNameAndTheOldKeyRemoved) {
    // The old switch wins over a runner value that is already stored: old false turns a stored
    // false into true. The text "YES" reads as true and so gives false. Without the old key the
    // runner value stays as it was.
    const struct {
        const char* name;
        std::optional<QVariant> oldValue;
        std::optional<QVariant> runnerBefore;
        bool runnerAfter;
        QString logLine;
    } cases[] = {
        {"command line on", true, std::nullopt, false,
         QStringLiteral("Migrated workflow runner setting: 'experimentalRunWorkflowViaCLI' (true) -> "
                        "'useAppleScriptWorkflowRunner' (false)")},
        {"command line off", false, false, true,
         QStringLiteral("Migrated workflow runner setting: 'experimentalRunWorkflowViaCLI' (false) -> "
                        "'useAppleScriptWorkflowRunner' (true)")},
        {"old value stored as text", QStringLiteral("YES"), true, false,
         QStringLiteral("Migrated workflow runner setting: 'experimentalRunWorkflowViaCLI' (true) -> "
                        "'useAppleScriptWorkflowRunner' (false)")},
        {"no old key, runner never set", std::nullopt, std::nullopt, false, noOldKey},
        {"no old key, runner on", std::nullopt, true, true, noOldKey},
    };
    for (const auto& row : cases) {
        m_defaults->removeObjectForKey(markerKey);
        m_defaults->removeObjectForKey(oldRunnerKey);
        m_defaults->removeObjectForKey(runnerKey);
        if (row.oldValue) {
            m_defaults->set(*row.oldValue, oldRunnerKey);
        }
        if (row.runnerBefore) {
            m_defaults->set(*row.runnerBefore, runnerKey);
        }
        // Observing starts after the row's values are seeded, so only changes made by the
        // migration are counted.
        int runnerChanges = 0;
        // Declared after the counter and so destroyed before it at the end of the row; the
        // callback holds a reference to that counter.
        const QObject context;
        m_defaults->observe(runnerKey, &context, [&] { ++runnerChanges; });

        EXPECT_EQ(migrate(), (QStringList{starting, row.logLine, completed})) << row.name;
        EXPECT_EQ(m_defaults->boolForKey(runnerKey), row.runnerAfter) << row.name;
        EXPECT_EQ(m_defaults->objectForKey(oldRunnerKey), std::nullopt) << row.name;
        // Even the first row counts one change, although an unset switch and a stored false both
        // read as false.
        EXPECT_EQ(runnerChanges, row.oldValue ? 1 : 0) << row.name;
        // boolForKey gives false for a missing key too, so this checks separately that the
        // migration did not write a default.
        if (!row.oldValue && !row.runnerBefore) {
            EXPECT_EQ(m_defaults->objectForKey(runnerKey), std::nullopt) << row.name;
        }
    }
}

TEST_F(UserDefaultsMigrationTest, ALinkFormatWrappedInDoubleQuotesLosesOnlyTheOuterPair) {
    // Quotes are removed only as a pair, and only once: a lone quote or a quote on one side stays,
    // and doubled quotes around id keep their inner pair. Two quotes with nothing between them
    // leave empty text.
    const struct {
        QString stored;
        QString migrated;
    } cases[] = {
        {QStringLiteral("\"title\""), QStringLiteral("title")},
        {QStringLiteral("\"\""), QString()},
        {QStringLiteral("\""), QStringLiteral("\"")},
        {QStringLiteral("\"title"), QStringLiteral("\"title")},
        {QStringLiteral("title\""), QStringLiteral("title\"")},
        {QStringLiteral("id"), QStringLiteral("id")},
        {QStringLiteral("\"\"id\"\""), QStringLiteral("\"id\"")},
    };
    for (const auto& row : cases) {
        m_defaults->removeObjectForKey(markerKey);
        m_defaults->set(row.stored, linkFormatKey);
        migrate();
        EXPECT_EQ(m_defaults->stringForKey(linkFormatKey), row.migrated) << row.stored.toStdString();
    }

    // With no stored format the step must not create the key.
    m_defaults->removeObjectForKey(markerKey);
    m_defaults->removeObjectForKey(linkFormatKey);
    migrate();
    EXPECT_EQ(m_defaults->objectForKey(linkFormatKey), std::nullopt);
}

TEST_F(UserDefaultsMigrationTest, ASecondRunOnlyLogsThatTheMigrationsAreDone) {
    m_defaults->set(true, oldRunnerKey);
    m_defaults->set(QStringLiteral("\"id\""), linkFormatKey);
    migrate();
    // The second run below means nothing unless the first one stored the marker.
    ASSERT_EQ(m_defaults->stringForKey(markerKey), QStringLiteral("1.1"));

    // Values an earlier release could write again are left alone now.
    m_defaults->set(false, oldRunnerKey);
    m_defaults->set(QStringLiteral("\"title\""), linkFormatKey);
    EXPECT_EQ(migrate(), QStringList{alreadyCompleted});
    EXPECT_EQ(m_defaults->objectForKey(oldRunnerKey), QVariant(false));
    // The first run turned true into false. Had the second run migrated the old key's false, this
    // would now be true.
    EXPECT_FALSE(m_defaults->boolForKey(runnerKey));
    EXPECT_EQ(m_defaults->stringForKey(linkFormatKey), QStringLiteral("\"title\""));
}
