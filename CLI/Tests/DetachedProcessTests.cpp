/*
 * Checks that startDetached runs a program directly, cut off from the starter's session, streams
 * and open files, and that it reports a failed start. The main test starts a shell script that
 * writes what it sees of itself into files. The script then signals through a FIFO, since the test
 * gets no process to wait for. Only after that signal are the files read.
 */
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CLI/DetachedProcess.h"
#include "CLI/Tests/TestFiles.h"

namespace fs = std::filesystem;
using TestFiles::fileContents;
using TestFiles::testFolder;

namespace {

// Waits (bounded, as a guard) until something is written into the FIFO and returns it.
std::string readFifo(const fs::path& fifo) {
    // Without O_NONBLOCK the open itself would wait for a writer, and a program that never started
    // would hang the test before poll could limit the wait.
    const int file = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    pollfd watched{file, POLLIN, 0};
    std::string text;
    if (poll(&watched, 1, 10000) == 1) {
        char buffer[256];
        const ssize_t count = read(file, buffer, sizeof buffer);
        // A failed read returns -1, which would turn into a huge length; it is clamped to 0 and
        // gives an empty string.
        text.assign(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    }
    close(file);
    return text;
}

} // namespace

TEST(DetachedProcess, StartsTheProgramWithoutAShellInItsOwnSessionWithQuietStreams) {
    const fs::path folder = testFolder();
    const fs::path script = folder / "report-args.sh";
    const fs::path fifo = folder / "done";
    // The FIFO must exist before the start, or the script's redirection would create an ordinary
    // file of that name.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A file the starter holds open without close-on-exec: the started program must not inherit it.
    const int inheritable = open("/dev/null", O_RDONLY);
    // The order in the script matters. The arguments are written before "set --" replaces them
    // with the fields of /proc/$$/stat, where field 1 is the process and field 6 its session. The
    // streams are looked up before the braces redirect standard output. The FIFO is written last,
    // when both files are complete. The script's name must contain no space, or the fields would
    // shift.
    std::ofstream(script) << "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$REPORT_FOLDER/args\"\n"
                             "set -- $(cat /proc/$$/stat)\n"
                             "streams=$(for fd in 0 1 2; do echo \"$fd=$(readlink /proc/$$/fd/$fd)\"; done)\n"
                             "{ echo \"pid=$1 session=$6\"\n"
                             "  echo \"$streams\"\n"
                             "  [ -e /proc/$$/fd/$INHERITABLE ] && echo inherited\n"
                             "} > \"$REPORT_FOLDER/report\"\n"
                             "echo done > \"$REPORT_FOLDER/done\"\n";
    fs::permissions(script, fs::perms::owner_all);
    setenv("REPORT_FOLDER", folder.c_str(), 1);
    setenv("INHERITABLE", std::to_string(inheritable).c_str(), 1);

    std::string error;
    // A shell would split, expand, cut off or drop these arguments. The brackets in the args file
    // keep their borders visible, so the empty last one shows as [].
    ASSERT_TRUE(Cli::startDetached({script.string(), "two words", "$HOME", "a;b", "*", ""}, &error)) << error;
    // Waits for the script to finish before the environment is reset and its files are read.
    ASSERT_EQ(readFifo(fifo), "done\n");
    close(inheritable);
    unsetenv("REPORT_FOLDER");
    unsetenv("INHERITABLE");

    EXPECT_EQ(fileContents(folder / "args"), "[two words][$HOME][a;b][*][]");
    std::istringstream report(fileContents(folder / "report"));
    std::string line;
    std::getline(report, line);
    int pid = 0;
    int session = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "pid=%d session=%d", &pid, &session), 2) << line;
    EXPECT_EQ(session, pid) << "leads its own session";
    EXPECT_NE(session, getsid(0));
    for (const char* expected : {"0=/dev/null", "1=/dev/null", "2=/dev/null"}) {
        std::getline(report, line);
        EXPECT_EQ(line, expected);
    }
    // The report has four lines; a fifth would be the script's "inherited" line.
    EXPECT_FALSE(std::getline(report, line)) << "inherited a file of the starter: " << line;
}

TEST(DetachedProcess, FindsProgramsInThePath) {
    std::string error;
    EXPECT_TRUE(Cli::startDetached({"true"}, &error)) << error;
}

TEST(DetachedProcess, ReportsAProgramThatCannotBeStarted) {
    const fs::path notExecutable = testFolder() / "plain file";
    std::ofstream(notExecutable) << "data";
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // The first two errors come from the system's attempt to run the file and must reach the
    // caller of startDetached. The empty list has its own message, as there is no name to report.
    const Case cases[] = {
        {{"/nonexistent/quillet", "--flag"}, "/nonexistent/quillet: No such file or directory"},
        {{notExecutable.string()}, notExecutable.string() + ": Permission denied"},
        {{}, "there is no program to start"},
    };
    for (const Case& testCase : cases) {
        std::string error;
        EXPECT_FALSE(Cli::startDetached(testCase.arguments, &error));
        EXPECT_EQ(error, testCase.error);
    }
}
