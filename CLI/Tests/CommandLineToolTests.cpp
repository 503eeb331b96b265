/*
 * Runs CommandLineTool with a scripted pasteboard, launcher, running check and lock check, then
 * compares the exit code, what was written and often the number of launches. runTool() wires these
 * parts together around in-memory files, so no application is started and the real export
 * pasteboard is not read. Waiting goes through a ManualWaitClock, whose elapsed time some tests
 * compare exactly. Real descriptors such as /dev/full, a pipe and a file opened for appending are
 * passed in where the kind of output matters.
 */
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CLI/CommandLineTool.h"
#include "CLI/Tests/ExportFiles.h"
#include "CLI/Tests/ManualWaitClock.h"
#include "CLI/Tests/TestFiles.h"
#include "Platform/Pasteboard/DescriptorWriting.h"

using Cli::CommandLineTool;
using Cli::DataExportReader;
using Cli::ExitCode;
using Cli::LaunchOutcome;
using ExportFiles::fileHolding;
using namespace std::chrono_literals;

namespace {

// An in-memory file standing in for standard output or standard error.
class CapturedFile {
public:
    // A memory file has a real descriptor, so the tool can write to it as to any output, and the
    // text can still be read back after the run.
    CapturedFile()
        : m_file(memfd_create("captured", MFD_CLOEXEC)) {}
    ~CapturedFile() { close(m_file); }
    // Two copies would close the same descriptor twice.
    CapturedFile(const CapturedFile&) = delete;
    CapturedFile& operator=(const CapturedFile&) = delete;

    int file() const { return m_file; }
    std::string contents() const { return ExportFiles::contentsOf(m_file); }

private:
    int m_file;
};

// The pasteboard as the application fills it: nothing until `exportAfter`, then `text`.
DataExportReader pasteboardWritten(ManualWaitClock& clock, std::chrono::milliseconds exportAfter,
                                   std::string text) {
    // The clock is captured by reference, so it must outlive the reader. The time is compared at
    // each read, which lets the pasteboard change while the tool polls; until then it holds the
    // marker "{}", which counts as no export.
    return DataExportReader([&clock, exportAfter, text](std::string*, bool*) {
        return fileHolding(clock.elapsed() >= exportAfter ? text : std::string("{}"));
    });
}

// Gives the same answer at every read. With "{}" or no text, and no error, a wait therefore runs
// to its limit.
DataExportReader pasteboardHolding(std::optional<std::string> text, std::string error = {},
                                   bool tooLarge = false) {
    return DataExportReader([text, error, tooLarge](std::string* errorOut, bool* tooLargeOut) {
        *errorOut = error;
        *tooLargeOut = tooLarge;
        return fileHolding(text);
    });
}

struct ToolRun {
    ExitCode exitCode;
    std::string output;
    std::string errorOutput;
    int launches = 0;
};

// The value -2 for `outputFile` selects the in-memory file. It cannot be -1, because tests pass
// that as a closed descriptor. With another descriptor the returned `output` stays empty, and the
// test has to look at the target itself.
ToolRun runTool(DataExportReader reader, ManualWaitClock& clock, LaunchOutcome launch = {},
                int outputFile = -2, bool alreadyRunning = false, bool libraryLocked = false) {
    CapturedFile output;
    CapturedFile errors;
    // Declared before the tool because the starter lambda counts launches in it through a
    // reference.
    ToolRun run{};
    CommandLineTool tool(
        std::move(reader),
        [&run, launch] {
            ++run.launches;
            return launch;
        },
        [alreadyRunning] { return alreadyRunning; }, [libraryLocked] { return libraryLocked; }, clock,
        outputFile == -2 ? output.file() : outputFile, errors.file());
    run.exitCode = tool.run();
    run.output = output.contents();
    run.errorOutput = errors.contents();
    return run;
}

} // namespace

TEST(CommandLineTool, PrintsAnExistingExportWithoutStartingTheApplication) {
    // The empty text is an export as well: a string of length zero differs from the marker "{}",
    // so only the added newline is printed. The last text already ends in a newline and must come
    // out with two, as nothing is trimmed.
    for (const std::string text : {"{\"activeAppID\":\"org.gnome.texteditor\"}", "", "two\nlines\n"}) {
        ManualWaitClock clock;
        const ToolRun run = runTool(pasteboardHolding(text), clock);
        EXPECT_EQ(run.exitCode, ExitCode::exported);
        EXPECT_EQ(run.output, text + "\n");
        EXPECT_EQ(run.errorOutput, "");
        EXPECT_EQ(run.launches, 0);
        // An export that is there at the first read must not cost a poll interval.
        EXPECT_TRUE(clock.sleeps().empty());
    }
}

TEST(CommandLineTool, StartsTheApplicationOnceAndPrintsTheExportItWrites) {
    ManualWaitClock clock;
    const ToolRun run = runTool(pasteboardWritten(clock, 500ms, "{\"fresh\":1}"), clock);

    EXPECT_EQ(run.exitCode, ExitCode::exported);
    EXPECT_EQ(run.output, "{\"fresh\":1}\n");
    EXPECT_EQ(run.errorOutput, "");
    EXPECT_EQ(run.launches, 1);
    // Polls fall at 0, 200, 400 and 600 ms, so an export written at 500 ms is seen at 600 ms.
    EXPECT_EQ(clock.elapsed(), 600ms);
}

TEST(CommandLineTool, EachFailureWritesOneReasonLineAndNoOutput) {
    // The last three fields have defaults and are given by position: a row that sets
    // `libraryLocked` must also spell out `tooLarge` and `alreadyRunning` before it.
    struct Case {
        const char* label;
        std::optional<std::string> pasteboard;
        std::string pasteboardError;
        LaunchOutcome launch;
        ExitCode exitCode;
        std::string errorOutput;
        int launches;
        bool tooLarge = false;
        bool alreadyRunning = false;
        bool libraryLocked = false;
    };
    // A launch outcome of notFound or notStarted has an exit code of its own, but with an instance
    // already running it leads to the wait and to noExportInTime. The lock check changes only the
    // reason given after a wait, not the exit code. An unreadable or oversized pasteboard fails
    // before a launch, hence the 0 in those rows.
    const Case cases[] = {
        {"not found",
         "{}",
         {},
         {LaunchOutcome::Status::notFound, "no x.desktop in /apps"},
         ExitCode::applicationNotFound,
         "quillet_cli: cannot find the Quillet application: no x.desktop in /apps\n",
         1},
        {"not started",
         std::nullopt,
         {},
         {LaunchOutcome::Status::notStarted, "/bin/q: Permission denied"},
         ExitCode::applicationNotStarted,
         "quillet_cli: cannot start the Quillet application: /bin/q: Permission denied\n",
         1},
        {"never exports",
         "{}",
         {},
         {},
         ExitCode::noExportInTime,
         "quillet_cli: Quillet wrote no export within 10 seconds; it exports only once it has access to the "
         "Shortcuts folder\n",
         1},
        {"unreadable",
         std::nullopt,
         "the folder /run/x is not a folder",
         {},
         ExitCode::pasteboardUnreadable,
         "quillet_cli: cannot read the export pasteboard: the folder /run/x is not a folder\n",
         0},
        {"too large",
         std::nullopt,
         "the pasteboard file /run/q/x is larger than 67108864 bytes",
         {},
         ExitCode::exportTooLarge,
         "quillet_cli: refusing to read the export: the pasteboard file /run/q/x is larger than 67108864 "
         "bytes\n",
         0,
         true},
        {"running without a desktop entry, never exports",
         "{}",
         {},
         {LaunchOutcome::Status::notFound, "no x.desktop in /apps"},
         ExitCode::noExportInTime,
         "quillet_cli: Quillet is running but wrote no export within 10 seconds; it exports only once it has "
         "access to the Shortcuts folder\n",
         1,
         false,
         true},
        {"running, cannot be started again, never exports",
         "{}",
         {},
         {LaunchOutcome::Status::notStarted, "/bin/q: Permission denied"},
         ExitCode::noExportInTime,
         "quillet_cli: Quillet is running but wrote no export within 10 seconds; it exports only once it has "
         "access to the Shortcuts folder\n",
         1,
         false,
         true},
        {"started, the library locked",
         "{}",
         {},
         {},
         ExitCode::noExportInTime,
         "quillet_cli: Quillet wrote no export within 10 seconds; another program holds the Shortcuts "
         "library "
         "locked, so it cannot be read until that program lets go of it\n",
         1,
         false,
         false,
         true},
        {"running, the library locked",
         "{}",
         {},
         {LaunchOutcome::Status::notFound, "no x.desktop in /apps"},
         ExitCode::noExportInTime,
         "quillet_cli: Quillet is running but wrote no export within 10 seconds; another program holds the "
         "Shortcuts library locked, so it cannot be read until that program lets go of it\n",
         1,
         false,
         true,
         true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        ManualWaitClock clock;
        const ToolRun run =
            runTool(pasteboardHolding(testCase.pasteboard, testCase.pasteboardError, testCase.tooLarge),
                    clock, testCase.launch, -2, testCase.alreadyRunning, testCase.libraryLocked);
        EXPECT_EQ(run.exitCode, testCase.exitCode);
        EXPECT_EQ(run.output, "");
        // Compared whole, so the prefix, the single line and its final newline are all part of
        // what is tested.
        EXPECT_EQ(run.errorOutput, testCase.errorOutput);
        EXPECT_EQ(run.launches, testCase.launches);
    }
}

// The launcher reports notFound while the running check says yes, so the tool must go on waiting
// instead of failing. The export appears at exactly 400 ms, which is a poll time, and the >= in
// pasteboardWritten() makes it visible to that poll.
TEST(CommandLineTool, PrintsTheExportOfAnApplicationThatRunsWithoutADesktopEntry) {
    ManualWaitClock clock;
    const ToolRun run = runTool(pasteboardWritten(clock, 400ms, "{\"late\":1}"), clock,
                                {LaunchOutcome::Status::notFound, "no x.desktop in /apps"}, -2, true);
    EXPECT_EQ(run.exitCode, ExitCode::exported);
    EXPECT_EQ(run.output, "{\"late\":1}\n");
    EXPECT_EQ(run.errorOutput, "");
}

// The last poll falls at 10 s and the export would appear one interval later, at 10.2 s. The exact
// elapsed time shows that the tool neither gives up early nor sleeps once more after the limit.
TEST(CommandLineTool, WaitsNoLongerThanTenSeconds) {
    ManualWaitClock clock;
    const ToolRun run = runTool(pasteboardWritten(clock, 10200ms, "too late"), clock);

    EXPECT_EQ(run.exitCode, ExitCode::noExportInTime);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(clock.elapsed(), 10s);
}

TEST(CommandLineTool, AnOutputThatCannotBeWrittenFailsWithoutStartingTheApplication) {
    // A valid descriptor that lacks write access, as opposed to the closed one, -1; both must give
    // the same reason.
    const int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // /dev/full can be opened for writing but fails each write with ENOSPC, so the failure comes
    // from the write itself and carries the system's message.
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    struct Case {
        const char* label;
        int outputFile;
        std::string pasteboard;
        std::string reason;
    };
    // The rows with "{}" show that a useless output is noticed before the application is started
    // for it. The disk full row needs an export, because its error appears only when something is
    // written.
    const Case cases[] = {
        {"closed, export present", -1, "export", "standard output is closed or read-only"},
        {"closed, nothing exported", -1, "{}", "standard output is closed or read-only"},
        {"read-only", readOnly, "{}", "standard output is closed or read-only"},
        {"disk full", full, "export", "No space left on device"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        ManualWaitClock clock;
        const ToolRun run = runTool(pasteboardHolding(testCase.pasteboard), clock, {}, testCase.outputFile);
        EXPECT_EQ(run.exitCode, ExitCode::outputFailed);
        EXPECT_EQ(run.errorOutput, "quillet_cli: cannot write the export: " + testCase.reason + "\n");
        EXPECT_EQ(run.launches, 0);
    }
    close(readOnly);
    close(full);
}

// The export is streamed: the kernel copies it where the output allows, a buffer carries it elsewhere.
TEST(CommandLineTool, PrintsAnExportLargerThanItsBufferToEveryKindOfOutput) {
    // The text grows past 300 KiB, and each title carries the size reached so far. No two pieces
    // are alike, so a block that is lost, repeated or swapped changes the result.
    std::string text = "{\"globalWorkflows\":[";
    while (text.size() < 300 * 1024) {
        text += "{\"fullTitle\":\"Tools ≫ Résumé " + std::to_string(text.size()) + "\"},";
    }
    // The empty object follows the last comma, which keeps the text valid JSON.
    text += "{}]}";
    const std::filesystem::path appendedPath = TestFiles::testFolder() / "appended.json";
    // Linux refuses copy_file_range and sendfile into a file opened for appending, so this output
    // exercises the other way of copying. The line written first shows that existing content is
    // kept.
    const int appended = open(appendedPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(appended, 0);
    ASSERT_TRUE(Platform::writeAll(appended, "kept\n"));
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    std::string piped;
    // The pipe has to be drained while the tool writes. It holds 64 KiB by default, less than the
    // text, so without a second thread the write would block for good.
    std::thread pipeReader([&] {
        char buffer[8192];
        ssize_t count = 0;
        while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
            piped.append(buffer, static_cast<std::size_t>(count));
        }
    });

    ManualWaitClock clock;
    const ToolRun inMemory = runTool(pasteboardHolding(text), clock);
    const ToolRun toAppended = runTool(pasteboardHolding(text), clock, {}, appended);
    const ToolRun toPipe = runTool(pasteboardHolding(text), clock, {}, pipeEnds[1]);
    // Closing the write end gives the reader its end of file; joining first would wait forever.
    // `piped` is looked at only after the join, so the two threads do not race on it.
    close(pipeEnds[1]);
    pipeReader.join();
    close(pipeEnds[0]);
    close(appended);

    for (const ToolRun* run : {&inMemory, &toAppended, &toPipe}) {
        EXPECT_EQ(run->exitCode, ExitCode::exported);
        EXPECT_EQ(run->errorOutput, "");
    }
    EXPECT_EQ(inMemory.output, text + "\n");
    EXPECT_EQ(TestFiles::fileContents(appendedPath), "kept\n" + text + "\n");
    EXPECT_EQ(piped, text + "\n");
}

TEST(CommandLineTool, AnExportFileCutShortWhileReadIsUnreadable) {
    ManualWaitClock clock;
    const ToolRun run = runTool(DataExportReader([](std::string*, bool*) {
                                    // Measured at 64 bytes, then cut to 16 in place.
                                    std::optional<Platform::PasteboardFile> file =
                                        fileHolding(std::string(16, 'x'));
                                    // The duplicate descriptor keeps the memory file open after
                                    // `file` goes out of scope at the end of the lambda.
                                    return std::optional<Platform::PasteboardFile>(
                                        Platform::PasteboardFile(dup(file->descriptor()), 64));
                                }),
                                clock);
    // The input ends after 16 of the 64 bytes, and that counts as a failure of the pasteboard, not
    // of the output.
    EXPECT_EQ(run.exitCode, ExitCode::pasteboardUnreadable);
    EXPECT_EQ(run.errorOutput,
              "quillet_cli: cannot read the export pasteboard: its file was cut short while it was read\n");
}

// Cleared again between the read that found the export and the read that is printed.
TEST(CommandLineTool, AnExportClearedAfterTheWaitPrintsTheNoExportMarker) {
    ManualWaitClock clock;
    int reads = 0;
    const ToolRun run = runTool(DataExportReader([&reads](std::string*, bool*) {
                                    ++reads;
                                    // The first read finds no export and leads to the launch, the
                                    // second is the one that ends the wait, and the third is the
                                    // repeated read in waitForExport() whose result is printed.
                                    return fileHolding(reads == 1   ? std::optional<std::string>("{}")
                                                       : reads == 2 ? std::optional<std::string>("found")
                                                                    : std::nullopt);
                                }),
                                clock);
    // Clearing at this moment is no failure: the third read holds no string, which prints as the
    // marker.
    EXPECT_EQ(run.exitCode, ExitCode::exported);
    EXPECT_EQ(run.output, "{}\n");
    EXPECT_EQ(run.launches, 1);
    EXPECT_EQ(reads, 3);
}
