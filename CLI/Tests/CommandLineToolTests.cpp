#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CLI/CommandLineTool.h"
#include "CLI/Tests/ManualWaitClock.h"

using Cli::CommandLineTool;
using Cli::DataExportReader;
using Cli::ExitCode;
using Cli::LaunchOutcome;
using namespace std::chrono_literals;

namespace {

// An in-memory file standing in for standard output or standard error.
class CapturedFile {
public:
    CapturedFile()
        : m_file(memfd_create("captured", MFD_CLOEXEC)) {}
    ~CapturedFile() { close(m_file); }
    CapturedFile(const CapturedFile&) = delete;
    CapturedFile& operator=(const CapturedFile&) = delete;

    int file() const { return m_file; }
    std::string contents() const {
        std::string text;
        char buffer[4096];
        ssize_t count = 0;
        off_t offset = 0;
        while ((count = pread(m_file, buffer, sizeof buffer, offset)) > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
            offset += count;
        }
        return text;
    }

private:
    int m_file;
};

// The pasteboard as the application fills it: nothing until `exportAfter`, then `text`.
DataExportReader pasteboardWritten(ManualWaitClock& clock, std::chrono::milliseconds exportAfter,
                                   std::string text) {
    return DataExportReader([&clock, exportAfter, text](std::string*, bool*) -> std::optional<std::string> {
        return clock.elapsed() >= exportAfter ? std::optional(text) : std::optional<std::string>("{}");
    });
}

DataExportReader pasteboardHolding(std::optional<std::string> text, std::string error = {},
                                   bool tooLarge = false) {
    return DataExportReader([text, error, tooLarge](std::string* errorOut, bool* tooLargeOut) {
        *errorOut = error;
        *tooLargeOut = tooLarge;
        return text;
    });
}

struct ToolRun {
    ExitCode exitCode;
    std::string output;
    std::string errorOutput;
    int launches = 0;
};

ToolRun runTool(DataExportReader reader, ManualWaitClock& clock, LaunchOutcome launch = {},
                int outputFile = -2, bool alreadyRunning = false, bool libraryLocked = false) {
    CapturedFile output;
    CapturedFile errors;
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
    for (const std::string text : {"{\"activeAppID\":\"org.gnome.texteditor\"}", "", "two\nlines\n"}) {
        ManualWaitClock clock;
        const ToolRun run = runTool(pasteboardHolding(text), clock);
        EXPECT_EQ(run.exitCode, ExitCode::exported);
        EXPECT_EQ(run.output, text + "\n");
        EXPECT_EQ(run.errorOutput, "");
        EXPECT_EQ(run.launches, 0);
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
    EXPECT_EQ(clock.elapsed(), 600ms);
}

TEST(CommandLineTool, EachFailureWritesOneReasonLineAndNoOutput) {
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
        EXPECT_EQ(run.errorOutput, testCase.errorOutput);
        EXPECT_EQ(run.launches, testCase.launches);
    }
}

TEST(CommandLineTool, PrintsTheExportOfAnApplicationThatRunsWithoutADesktopEntry) {
    ManualWaitClock clock;
    const ToolRun run = runTool(pasteboardWritten(clock, 400ms, "{\"late\":1}"), clock,
                                {LaunchOutcome::Status::notFound, "no x.desktop in /apps"}, -2, true);
    EXPECT_EQ(run.exitCode, ExitCode::exported);
    EXPECT_EQ(run.output, "{\"late\":1}\n");
    EXPECT_EQ(run.errorOutput, "");
}

TEST(CommandLineTool, WaitsNoLongerThanTenSeconds) {
    ManualWaitClock clock;
    const ToolRun run = runTool(pasteboardWritten(clock, 10200ms, "too late"), clock);

    EXPECT_EQ(run.exitCode, ExitCode::noExportInTime);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(clock.elapsed(), 10s);
}

TEST(CommandLineTool, AnOutputThatCannotBeWrittenFailsWithoutStartingTheApplication) {
    const int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    struct Case {
        const char* label;
        int outputFile;
        std::string pasteboard;
        std::string reason;
    };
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
