/*
 * Runs the command-line runner against a fake tool and checks the arguments and input file the
 * tool got, what is left on disk, and what is reported and logged. Most tests go through
 * startAndFinish(), which returns only when the run is over, so they look at its final state. A
 * run that cannot start shows in the returned error; one that fails later shows only in reports()
 * and runnerLog(). Both the tool's calls and the reports add up within a test, so loops look at
 * the last entry or at the growth.
 */
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/TemporaryHome.h"
#include "WorkflowRunner/CommandLineWorkflowRunner.h"
#include "WorkflowRunner/ShortcutsWorkflowError.h"
#include "WorkflowRunner/Tests/WorkflowRunnerTestEnvironment.h"
#include "WorkflowRunner/WorkflowInputFile.h"

namespace {

const QString workflowID = QStringLiteral("7F1C2A4E-0B9D-4E55-9C1A-2B3C4D5E6F70");
// The title belongs in log lines and the identifier in the tool's arguments, so the tests would
// notice if the two were swapped.
const WorkflowRecord workflow{7, QStringLiteral("Resize Images"), workflowID};

class CommandLineWorkflowRunnerTest : public WorkflowRunnerTest {
protected:
    // What starting the run answered, once the run is over.
    std::optional<Error> startAndFinish(const std::optional<QString>& input, const QString& toolPath) {
        // The answer is taken before waiting, and the temporary runner is already destroyed when
        // finishRuns() begins.
        const auto started =
            CommandLineWorkflowRunner(toolPath, temporaryFolder()).executeAsyncViaCLI(workflow, input);
        finishRuns();
        return started;
    }
    void runAndFinish(const std::optional<QString>& input) {
        // Only demands that the tool started. A run whose tool then exits with status 1 passes
        // here and has to be checked through reports().
        EXPECT_EQ(startAndFinish(input, m_tool.path()), std::nullopt);
    }

    TestSupport::FakeCommandLineTool m_tool;
};

} // namespace

TEST_F(CommandLineWorkflowRunnerTest, BlankInputRunsWithoutAnInputFile) {
    const std::optional<QString> inputs[] = {std::nullopt, QString(), QStringLiteral(" \n\t\u2003\r\n")};
    for (const auto& input : inputs) {
        runAndFinish(input);
        const auto calls = m_tool.calls();
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.last().arguments, (QStringList{QStringLiteral("run"), workflowID}));
    }
    EXPECT_EQ(m_tool.calls().size(), 3);
    EXPECT_TRUE(temporaryFolderEntries().isEmpty());
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(CommandLineWorkflowRunnerTest, GivenInputReachesTheToolUntrimmedInAPrivateFileThatIsGoneAfterwards) {
    // The inputs hold outer blanks, characters beyond ASCII with quotes and backslashes, and text
    // that a shell would expand.
    const QString inputs[] = {
        QStringLiteral("  padded on both sides \n"),
        QStringLiteral("Grüße 👋 \"quoted\" \\ back\\slash\n\nsecond paragraph"),
        QStringLiteral("$(touch pwned) ; rm -rf ~"),
    };
    const QRegularExpression uuidName(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.txt$"));
    for (const QString& input : inputs) {
        runAndFinish(input);
        const auto call = m_tool.calls().last();
        // Stops the test on a shorter list, since the fourth argument is read by index below.
        ASSERT_EQ(call.arguments.size(), 4) << input.toStdString();
        EXPECT_EQ(call.arguments.mid(0, 3),
                  (QStringList{QStringLiteral("run"), workflowID, QStringLiteral("--input-path")}));
        const QFileInfo file(call.arguments[3]);
        EXPECT_TRUE(file.isAbsolute());
        // The first absolutePath() is the folder holding the file, the second that folder's
        // parent. The file must therefore lie exactly one private folder below the temporary
        // folder, not directly in it.
        EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(),
                  QFileInfo(temporaryFolder()).absoluteFilePath());
        EXPECT_TRUE(uuidName.match(file.fileName()).hasMatch()) << file.fileName().toStdString();
        // Compares bytes, so a trimmed blank, a changed line ending or another encoding would
        // fail.
        EXPECT_EQ(call.input, input.toUtf8());
        // Owner-only access for both the file and its folder, as the input may be private.
        EXPECT_EQ(call.inputFileMode, QStringLiteral("600"));
        EXPECT_EQ(call.inputFolderMode, QStringLiteral("700"));
        EXPECT_FALSE(file.exists());
        EXPECT_TRUE(temporaryFolderEntries().isEmpty()) << temporaryFolderEntries().join(u' ').toStdString();
    }
    // The third input would create this file if a shell ever ran it in the home folder.
    EXPECT_FALSE(QFileInfo::exists(TestSupport::currentHome().home() + QStringLiteral("/pwned")));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(CommandLineWorkflowRunnerTest, TheInputFileIsRemovedInEveryOutcome) {
    const struct {
        const char* outcome;
        QByteArray errorOutput;
        bool toolMissing;
    } cases[] = {
        {"success", QByteArray(), false},
        {"error output", QByteArrayLiteral("Error: The shortcut could not be run."), false},
        {"tool cannot start", QByteArray(), true},
    };
    for (const auto& entry : cases) {
        m_tool.setErrorOutput(entry.errorOutput);
        const QString toolPath =
            entry.toolMissing ? temporaryFolder() + QStringLiteral("/missing-tool") : m_tool.path();
        // Error output is no start failure: only the missing tool makes the start return an error.
        EXPECT_EQ(startAndFinish(QStringLiteral("some input"), toolPath).has_value(), entry.toolMissing)
            << entry.outcome;
        EXPECT_TRUE(temporaryFolderEntries().isEmpty()) << entry.outcome;
    }
    // The run with error output and the missing tool give one report each; the successful run
    // gives none.
    EXPECT_EQ(reports().size(), 2);
}

// A run fails when the status is not 0, or when the error output is valid UTF-8 with something
// other than blanks in it. Bytes that do not decode count as no message, so "Fehler: \xff\xfe\xc3"
// passes with status 0 although part of it is legible, and fails with status 1 because of the
// status alone.
TEST_F(CommandLineWorkflowRunnerTest, ANonZeroStatusOrReadableErrorOutputFailsTheRun) {
    // The non-ASCII row splits its literal after \xbb because a hexadecimal escape takes in every
    // hex digit that follows, and the "fe" of the next word would be read as part of it.
    const struct {
        const char* name;
        QByteArray errorOutput;
        int exitStatus;
        bool fails;
    } cases[] = {
        {"nothing, exit 0", QByteArray(), 0, false},
        {"only blanks, exit 0", QByteArrayLiteral(" \n\t\r\n"), 0, false},
        {"not UTF-8, exit 0", QByteArrayLiteral("Fehler: \xff\xfe\xc3"), 0, false},
        {"nothing, exit 1", QByteArray(), 1, true},
        {"only blanks, exit 2", QByteArrayLiteral(" \n\t\r\n"), 2, true},
        {"not UTF-8, exit 1", QByteArrayLiteral("Fehler: \xff\xfe\xc3"), 1, true},
        {"text, exit 0", QByteArrayLiteral("Error: no shortcut with that id\n"), 0, true},
        {"text between blanks", QByteArrayLiteral("  x  "), 1, true},
        {"non-ASCII text",
         QByteArrayLiteral("Kurzbefehl \xc2\xbb"
                           "fehlgeschlagen\xc2\xab"),
         0, true},
    };
    for (const auto& entry : cases) {
        // Reports from earlier rows are still there, so only the growth says anything about this
        // one.
        const auto reportsBefore = reports().size();
        m_tool.setErrorOutput(entry.errorOutput);
        m_tool.setExitStatus(entry.exitStatus);
        runAndFinish(std::nullopt);
        EXPECT_EQ(reports().size() - reportsBefore, entry.fails ? 1 : 0) << entry.name;
    }
}

TEST_F(CommandLineWorkflowRunnerTest, AFailedStatusIsLoggedWithTheWorkflowTheStatusAndTheToolsMessage) {
    const struct {
        QByteArray errorOutput;
        int exitStatus;
        QString logged;
    } cases[] = {
        {QByteArray(), 3,
         QStringLiteral("Workflow \"Resize Images\" failed with exit status 3 and no message")},
        {QByteArrayLiteral("\nThe shortcut was cancelled.\n"), 1,
         QStringLiteral("Workflow \"Resize Images\" failed with exit status 1 and the message \"The shortcut "
                        "was cancelled.\"")},
    };
    for (const auto& entry : cases) {
        // Leaves just this run's line for the exact comparison below; the reports are not cleared,
        // hence the count taken next.
        m_log.clear();
        const auto reportsBefore = reports().size();
        m_tool.setErrorOutput(entry.errorOutput);
        m_tool.setExitStatus(entry.exitStatus);
        runAndFinish(QStringLiteral("secret input"));

        ASSERT_EQ(reports().size(), reportsBefore + 1);
        const auto report = reports().last();
        ASSERT_TRUE(report.error.has_value());
        EXPECT_EQ(report.error->domain(), QStringLiteral("ShortcutsWorkflowError"));
        // The second row also wrote readable text, yet the code is exitStatus: a bad status takes
        // precedence over error output.
        EXPECT_EQ(report.error->code(), static_cast<int>(ShortcutsWorkflowError::exitStatus));
        const QVariantMap context = reportedContext(report);
        // The arguments may be reported in full, as they name the input file but do not hold its
        // text.
        EXPECT_EQ(context.value(QStringLiteral("args")).toStringList(), m_tool.calls().last().arguments);
        EXPECT_EQ(context.value(QStringLiteral("input")).toString(),
                  QStringLiteral("<redacted: 12 characters>"));
        EXPECT_EQ(runnerLog(),
                  QStringList{entry.logged + QStringLiteral(": ") + report.error->description()});
        EXPECT_TRUE(temporaryFolderEntries().isEmpty());
    }
}

TEST_F(CommandLineWorkflowRunnerTest, AFailureIsReportedWithTheArgumentsButNotTheInput) {
    m_tool.setErrorOutput(QByteArrayLiteral("Error: The operation couldn't be completed.\n"));
    const QString input = QStringLiteral(" my secret note ");
    runAndFinish(input);

    ASSERT_EQ(reports().size(), 1);
    const auto report = reports().first();
    ASSERT_TRUE(report.error.has_value());
    EXPECT_EQ(report.error->domain(), QStringLiteral("ShortcutsWorkflowError"));
    // Code 1 is the stderr case: the tool exited with status 0, so its error output alone failed
    // the run.
    EXPECT_EQ(report.error->code(), 1);
    const QVariantMap context = reportedContext(report);
    EXPECT_EQ(context.keys(), (QStringList{QStringLiteral("args"), QStringLiteral("input")}));
    EXPECT_EQ(context.value(QStringLiteral("args")).toStringList(), m_tool.calls().last().arguments);
    // The count is of the untrimmed input: 14 characters of "my secret note" and a blank on either
    // side make 16.
    EXPECT_EQ(context.value(QStringLiteral("input")).toString(), QStringLiteral("<redacted: 16 characters>"));
    EXPECT_FALSE(report.payload().contains("secret"));

    EXPECT_EQ(
        runnerLog(),
        QStringList{QStringLiteral("Workflow \"Resize Images\" failed with exit status 0 and the message "
                                   "\"Error: The operation couldn't be completed.\": ") +
                    report.error->description()});
}

TEST_F(CommandLineWorkflowRunnerTest, LargeErrorOutputNeverBlocksTheTool) {
    // Far more than a pipe holds: a tool whose error output nobody took would block for ever.
    m_tool.setErrorOutput(QByteArray(2 * 1024 * 1024, 'e'));
    runAndFinish(QStringLiteral("input"));
    EXPECT_EQ(m_tool.calls().size(), 1);
    EXPECT_EQ(reports().size(), 1);
    EXPECT_TRUE(temporaryFolderEntries().isEmpty());
    ASSERT_EQ(runnerLog().size(), 1);
    EXPECT_LT(runnerLog().first().size(), 2000) << "the log keeps only the message's ends";
}

TEST_F(CommandLineWorkflowRunnerTest, AToolThatCannotStartFailsTheRunAtOnceLoggedWithTheWorkflowsName) {
    const QString notExecutable = temporaryFolder() + QStringLiteral("/not-executable");
    QFile plain(notExecutable);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\nexit 0\n");
    plain.close();
    // Without the execute permission the file exists but cannot be started, which must give a
    // different reason from a missing file.
    ASSERT_TRUE(plain.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const struct {
        const char* name;
        QString toolPath;
        QString reason;
        std::optional<QString> input;
    } cases[] = {
        {"missing", temporaryFolder() + QStringLiteral("/no-such-tool"),
         QStringLiteral("No such file or directory"), std::nullopt},
        {"not executable", notExecutable, QStringLiteral("Permission denied"), QStringLiteral("some input")},
        {"a folder", temporaryFolder(), QStringLiteral("Permission denied"), std::nullopt},
    };
    for (const auto& entry : cases) {
        m_log.clear();
        const auto reportsBefore = reports().size();
        const auto failure = startAndFinish(entry.input, entry.toolPath);

        // The same text is expected in the returned error and at the end of the log line.
        const QString startError = QStringLiteral("Unable to start %1: %2").arg(entry.toolPath, entry.reason);
        ASSERT_TRUE(failure.has_value()) << entry.name;
        EXPECT_EQ(failure->domain(), QStringLiteral("ProcessError")) << entry.name;
        EXPECT_EQ(failure->description(), startError) << entry.name;
        EXPECT_EQ(runnerLog(),
                  QStringList{QStringLiteral("Workflow \"Resize Images\" could not start: ") + startError})
            << entry.name;
        ASSERT_EQ(reports().size(), reportsBefore + 1) << entry.name;
        const auto report = reports().last();
        ASSERT_TRUE(report.error.has_value());
        EXPECT_EQ(*report.error, *failure) << entry.name;
        // Only the first two arguments are compared, because the row with an input also passes a
        // path that differs from run to run.
        EXPECT_EQ(reportedContext(report).value(QStringLiteral("args")).toStringList().mid(0, 2),
                  (QStringList{QStringLiteral("run"), workflowID}))
            << entry.name;
        // The test's own plain file stays in the folder, so the list must hold it and nothing
        // else.
        EXPECT_EQ(temporaryFolderEntries(), (QStringList{QStringLiteral("not-executable")}))
            << entry.name << ": the input file is gone";
    }
    EXPECT_TRUE(m_tool.calls().isEmpty());
}

TEST_F(CommandLineWorkflowRunnerTest, AnInputFileThatCannotBeWrittenAbandonsTheRun) {
    const QString unusable = temporaryFolder() + QStringLiteral("/does-not-exist");
    // Calls the runner directly, as startAndFinish() would pass the usable temporary folder.
    const auto failure = CommandLineWorkflowRunner(m_tool.path(), unusable)
                             .executeAsyncViaCLI(workflow, QStringLiteral("input"));
    finishRuns();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->description().startsWith(QStringLiteral("Unable to create a private folder in ")));

    EXPECT_TRUE(m_tool.calls().isEmpty());
    // Unlike a tool that cannot start, this failure is returned and logged but not reported.
    EXPECT_TRUE(reports().isEmpty());
    const QStringList log = runnerLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith(
        QStringLiteral("Failed to create temp file: Unable to create a private folder in ") + unusable))
        << log.first().toStdString();
}

TEST_F(CommandLineWorkflowRunnerTest, TheSweepLeavesTheInputOfARunStillGoing) {
    // Must come before the start, so that the tool is still running, with its input file in use,
    // when the sweep happens.
    m_tool.holdRuns();
    CommandLineWorkflowRunner runner(m_tool.path(), temporaryFolder());
    EXPECT_EQ(runner.executeAsyncViaCLI(workflow, QStringLiteral("input")), std::nullopt);
    // Waits up to 20 seconds for the tool to record its call, since the path of the input file is
    // known only from its arguments.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tool.calls().size() == 1; }, 20000));
    const QString inputPath = m_tool.calls().first().arguments.last();

    // Another application of the same user starting now.
    EXPECT_EQ(WorkflowInputFile::removeFinished(temporaryFolder()), 0);
    EXPECT_TRUE(QFileInfo::exists(inputPath));

    // The held tool has to be let go before finishRuns(), which waits for the run to end.
    m_tool.releaseRuns();
    finishRuns();
    EXPECT_TRUE(m_tool.calls().first().finished);
    // Once the run is over its input goes as usual, so the sweep passing it by leaves nothing
    // behind.
    EXPECT_TRUE(temporaryFolderEntries().isEmpty());
}
