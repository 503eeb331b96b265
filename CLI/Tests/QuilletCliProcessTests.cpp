// Runs the real quillet_cli program against a temporary runtime folder and temporary XDG data folders.
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include "CLI/DataExportReader.h"
#include "CLI/Tests/ProcessRun.h"
#include "CLI/Tests/TestFiles.h"
#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Platform/RuntimeFolder/InstanceSocket.h"
#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "TestSupport/TemporaryHome.h"

namespace fs = std::filesystem;
using TestFiles::fileContents;
using TestFiles::testFolder;

namespace {

// Resolved on each use: every test case has its own runtime folder.
Platform::NamedPasteboard exportPasteboard() {
    // The fake application's script spells out this same file name by hand, so the two must change
    // together.
    return Platform::NamedPasteboard("co.ferrowin.Quillet.des.combo");
}

// What "unchanged" means for the pasteboard file: same bytes, same file, same modification time.
struct FileState {
    // Stays false, with the other fields at their defaults, for a missing file; two missing files
    // therefore compare equal.
    bool exists = false;
    std::string bytes;
    // Catches a file replaced by a rename even when the new one holds the same bytes.
    ino_t inode = 0;
    timespec modified{};

    // Compares the two timespec members by hand because that C struct has no equality operator.
    // The nanoseconds matter: a rewrite within the same second would otherwise go unnoticed.
    bool operator==(const FileState& other) const {
        return exists == other.exists && bytes == other.bytes && inode == other.inode &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileState stateOf(const fs::path& path) {
    FileState state;
    struct stat status {};
    // Uses lstat so that a symbolic link put in the file's place is described itself and shows up
    // as another inode.
    if (lstat(path.c_str(), &status) == 0) {
        state = {true, fileContents(path), status.st_ino, status.st_mtim};
    }
    return state;
}

ProcessRun runQuilletCli(OutputTarget target = OutputTarget::pipe, std::vector<std::string> arguments = {}) {
    // The program's own path has to come first, so callers pass only the arguments that follow it.
    arguments.insert(arguments.begin(), QUILLET_CLI_PATH);
    return runProcess(arguments, target);
}

void installDesktopEntry(const std::string& contents) {
    const fs::path folder = fs::path(TestSupport::currentHome().dataHome().toStdString()) / "applications";
    fs::create_directories(folder);
    // The unnamed stream is closed at the end of this statement, so the entry is complete on disk
    // before a tool run looks for it. An earlier entry is overwritten.
    std::ofstream(folder / "co.ferrowin.Quillet.desktop") << contents;
}

// Stands in for Quillet: records its arguments, writes an export 0.5 s after it starts, then keeps
// running (as the application does) until the test ends it.
fs::path installFakeApplication(const std::string& exportText) {
    // The space in the folder name makes the quotes in the Exec line below necessary, so a launch
    // also exercises their parsing.
    const fs::path folder = testFolder() / "fake app";
    fs::create_directories(folder);
    std::ofstream(folder / "export", std::ios::binary) << exportText;
    const fs::path script = folder / "quillet";
    std::ofstream(script) << "#!/bin/sh\n"
                             "here=$(dirname \"$0\")\n"
                             "echo $$ > \"$here/pid\"\n"
                             "printf '%s\\n' \"$@\" > \"$here/arguments\"\n"
                             "sleep 0.5\n"
                             "board=\"$XDG_RUNTIME_DIR/co.ferrowin.Quillet\"\n"
                             "mkdir -p -m 700 \"$board\"\n"
                             "cp \"$here/export\" \"$board/.tmp\" && mv \"$board/.tmp\" "
                             "\"$board/co.ferrowin.Quillet.des.combo\"\n"
                             "exec sleep 30\n";
    // A file made by ofstream has no execute permission, and without it the launch would fail.
    fs::permissions(script, fs::perms::owner_all);
    installDesktopEntry("[Desktop Entry]\nType=Application\nName=Quillet\nExec=\"" + script.string() +
                        "\" --from-cli %U\n");
    return folder;
}

void stopFakeApplication(const fs::path& folder) {
    const std::string pid = fileContents(folder / "pid");
    // Removed so that a later call cannot signal an unrelated process that has since been given
    // the same number.
    fs::remove(folder / "pid");
    if (!pid.empty()) {
        // The file ends in a line break, at which stoi stops: "1234\n" gives 1234.
        kill(std::stoi(pid), SIGTERM);
    }
}

void expectOneReasonLine(const ProcessRun& run, const std::string& reason) {
    EXPECT_EQ(run.output, "");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(run.errorOutput.rfind("quillet_cli: ", 0), 0u) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find(reason), std::string::npos) << run.errorOutput;
    // The first line break must also be the last character. For empty text both sides wrap to npos
    // and agree, so it is the prefix check above that rejects an empty message.
    EXPECT_EQ(run.errorOutput.find('\n'), run.errorOutput.size() - 1) << "one line: " << run.errorOutput;
}

} // namespace

// No desktop entry is installed here: had the tool tried to start the application, it would have failed.
TEST(QuilletCliProcess, PrintsAnExistingExportByteExactAndLaunchesNothing) {
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
    };
    // The first text has an escaped slash and a non-ASCII character, which parsing and writing the
    // JSON again could alter. An empty string still counts as an export, unlike "{}", which the
    // next test uses for nothing exported. The last case shows that arguments are ignored.
    const Case cases[] = {
        {"{\"activeAppID\":\"org.gnome.texteditor\",\"activeAppName\":\"Text Editor\",\"activeWorkflows\":[{"
         "\"fullTitle\":\"Tools ≫ Resize\",\"workflowID\":\"A\\/B\"}],\"globalWorkflows\":[]}",
         {}},
        {"", {}},
        {"not JSON at all\nwith a line break\n", {}},
        {"{\"x\":1}", {"--help", "{}"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        ASSERT_TRUE(exportPasteboard().setString(testCase.text));
        const FileState before = stateOf(exportPasteboard().filePath());

        const ProcessRun run = runQuilletCli(OutputTarget::pipe, testCase.arguments);

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
        // The tool adds its line break even when the text already ends in one, so the third case
        // ends in two.
        EXPECT_EQ(run.output, testCase.text + "\n");
        EXPECT_EQ(run.errorOutput, "");
        EXPECT_EQ(stateOf(exportPasteboard().filePath()), before);
    }
}

TEST(QuilletCliProcess, StartsTheApplicationWhenNothingIsExportedAndPrintsItsExport) {
    for (const std::optional<std::string>& seeded :
         {std::optional<std::string>("{}"), std::optional<std::string>()}) {
        SCOPED_TRACE(seeded.value_or("no string"));
        if (seeded) {
            ASSERT_TRUE(exportPasteboard().setString(*seeded));
        } else {
            ASSERT_TRUE(exportPasteboard().clearContents());
        }
        const std::string exportText = "{\"activeAppID\":\"a\",\"globalWorkflows\":[]}";
        const fs::path application = installFakeApplication(exportText);

        // The application keeps running after it exported; the run still ends because the application
        // does not hold the tool's output open.
        const ProcessRun run = runQuilletCli();
        stopFakeApplication(application);

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
        EXPECT_EQ(run.output, exportText + "\n");
        EXPECT_EQ(run.errorOutput, "");
        // No URL is passed, so %U expands to no argument at all rather than to an empty one.
        EXPECT_EQ(fileContents(application / "arguments"), "--from-cli\n");
    }
}

TEST(QuilletCliProcess, AnApplicationThatCannotBeFoundOrStartedFailsWithAReason) {
    struct Case {
        const char* label;
        std::optional<std::string> desktopEntry;
        // When false, not even the pasteboard folder exists at the start of the run.
        bool seedMarker;
        // 3 when no desktop entry is found, 4 when one is found but cannot be used to start the
        // program.
        int exitStatus;
        std::string reason;
    };
    const Case cases[] = {
        {"no desktop entry", std::nullopt, true, 3,
         "cannot find the Quillet application: no co.ferrowin.Quillet.desktop in "},
        {"no desktop entry, empty pasteboard", std::nullopt, false, 3, "cannot find the Quillet application"},
        {"missing program", "[Desktop Entry]\nExec=/nonexistent/quillet %U\n", true, 4,
         "cannot start the Quillet application: /nonexistent/quillet: No such file or directory"},
        {"no Exec line", "[Desktop Entry]\nName=Quillet\n", true, 4, "has no Exec key"},
        {"malformed Exec line", "[Desktop Entry]\nExec=\"quillet\n", true, 4, "unclosed quote"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Removes the whole folder, not just the file, so that the last check of the loop can tell
        // whether the tool made one.
        fs::remove_all(exportPasteboard().filePath().parent_path());
        fs::remove_all(fs::path(TestSupport::currentHome().dataHome().toStdString()) / "applications");
        if (testCase.seedMarker) {
            ASSERT_TRUE(exportPasteboard().setString("{}"));
        }
        if (testCase.desktopEntry) {
            installDesktopEntry(*testCase.desktopEntry);
        }
        const FileState before = stateOf(exportPasteboard().filePath());

        const ProcessRun run = runQuilletCli();

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, testCase.exitStatus);
        expectOneReasonLine(run, testCase.reason);
        EXPECT_EQ(stateOf(exportPasteboard().filePath()), before);
        EXPECT_EQ(fs::exists(exportPasteboard().filePath().parent_path()), testCase.seedMarker)
            << "the tool creates nothing";
    }
}

TEST(QuilletCliProcess, AnOutputThatCannotBeWrittenExitsNonZero) {
    struct Case {
        const char* label;
        OutputTarget target;
        std::string pasteboard;
        std::string reason;
    };
    // With "{}" and no desktop entry, a launch attempt would have failed with status 3 instead.
    const Case cases[] = {
        {"closed", OutputTarget::closed, "{\"x\":1}", "standard output is closed"},
        {"closed, nothing exported", OutputTarget::closed, "{}", "standard output is closed"},
        {"disk full", OutputTarget::full, "{\"x\":1}", "No space left on device"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        ASSERT_TRUE(exportPasteboard().setString(testCase.pasteboard));

        const ProcessRun run = runQuilletCli(testCase.target);

        ASSERT_TRUE(run.finished);
        // In the second case, 1 instead of 3 shows that the output is checked before a launch is
        // tried.
        EXPECT_EQ(run.exitStatus, 1);
        expectOneReasonLine(run, "cannot write the export: " + testCase.reason);
    }
}

TEST(QuilletCliProcess, APasteboardFolderOpenToOthersIsNotTrusted) {
    ASSERT_TRUE(exportPasteboard().setString("{\"planted\":1}"));
    // The folder has to exist by now, so this follows setString. The export itself is readable and
    // not the marker, which leaves the folder's mode as the only cause of status 2.
    chmod(exportPasteboard().filePath().parent_path().c_str(), 0777);

    const ProcessRun run = runQuilletCli();

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitStatus, 2);
    expectOneReasonLine(run, "cannot read the export pasteboard: the folder ");
}

TEST(QuilletCliProcess, AnExportOverTheLimitIsNotReadAndHasItsOwnStatus) {
    const std::size_t limit = Cli::exportSizeLimit;
    // Tests both sides of the boundary: exactly the limit is printed, one byte more is refused.
    for (const std::size_t size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(exportPasteboard().setString(std::string(size, 'x')));
        const ProcessRun run = runQuilletCli(OutputTarget::memoryFile);
        ASSERT_TRUE(run.finished);
        if (size == limit) {
            EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
            // Adds one for the tool's line break. Comparing sizes keeps a failure message from
            // holding the whole output.
            EXPECT_EQ(run.output.size(), size + 1);
        } else {
            EXPECT_EQ(run.exitStatus, 6);
            // The number is 64 * 1024 * 1024 written out, so a change to exportSizeLimit needs a
            // change here too.
            expectOneReasonLine(run, "refusing to read the export: the pasteboard file " +
                                         exportPasteboard().filePath().string() +
                                         " is larger than 67108864 bytes");
        }
    }
}

// Started from a build folder, Quillet runs without a desktop entry: the tool waits for its export instead
// of saying it cannot find it.
TEST(QuilletCliProcess, WaitsForAQuilletThatRunsWithoutADesktopEntry) {
    const fs::path folder = Platform::PrivateRuntimeFolder::location();
    std::string reason;
    // bind creates the socket file but not its folder, so the folder must come first.
    ASSERT_TRUE(Platform::PrivateRuntimeFolder::ensure(folder, &reason)) << reason;
    const std::string socketPath = Platform::InstanceSocket::path(folder).string();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // Strictly less, to leave room for the terminating null: copy does not write one, and the
    // zeroed address supplies it.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    // Close-on-exec keeps the started tool from inheriting the listening socket.
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Nobody calls accept: the kernel completes connections while the queue has room. Those left
    // unaccepted stay queued, so the backlog limits how many probes can succeed.
    ASSERT_EQ(listen(listening, 8), 0);
    ASSERT_TRUE(Platform::InstanceSocket::isAnswered(folder));

    // The pasteboard is still empty when the tool starts, so it has to wait for about 300 ms to
    // get this export.
    std::thread application([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        exportPasteboard().setString("{\"running\":1}");
    });
    const ProcessRun run = runQuilletCli();
    // Joined before any further assertion, since destroying a thread that is still joinable ends
    // the whole test program.
    application.join();
    // Stops the listening but leaves the socket file in place, which the last check relies on.
    close(listening);

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.output, "{\"running\":1}\n");
    // Once nobody listens, the socket left behind does not count as a running Quillet.
    EXPECT_FALSE(Platform::InstanceSocket::isAnswered(folder));
}
