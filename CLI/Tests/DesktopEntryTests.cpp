/*
 * Checks the way from an application's identifier to a value in its desktop entry.
 * applicationFolders builds an ordered folder list from the environment's values,
 * locateDesktopEntry takes the first folder with a matching file, and readDesktopEntryValue
 * extracts one key from such a file. The tests exercise each step separately, with files written
 * below the test folder.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "CLI/DesktopEntryFile.h"
#include "CLI/DesktopEntryLocator.h"
#include "CLI/Tests/TestFiles.h"
#include "TestSupport/TemporaryHome.h"

using namespace Cli;
namespace fs = std::filesystem;
using TestFiles::testFolder;
using Folders = std::vector<fs::path>;

namespace {

// Creates the parent folders first, as a stream cannot open a file in a missing folder. The
// temporary stream is closed at the end of its statement, so the contents are complete before the
// caller reads them.
void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

} // namespace

TEST(DesktopEntryLocator, SearchesTheUserFolderThenTheSystemFolders) {
    struct Case {
        const char* dataHome;
        const char* dataDirs;
        Folders expected;
    };
    // Null and empty values both select the defaults. Relative paths are ignored:
    // "/a::relative:/b/" splits into "/a", "", "relative" and "/b/", of which only the first and
    // last count, and the trailing slash adds no second separator.
    const Case cases[] = {
        {"/data", "/a:/b", {"/data/applications", "/a/applications", "/b/applications"}},
        {nullptr,
         nullptr,
         {"/home/u/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}},
        {"",
         "",
         {"/home/u/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}},
        {"relative",
         "/a::relative:/b/",
         {"/home/u/.local/share/applications", "/a/applications", "/b/applications"}},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(applicationFolders(testCase.dataHome, testCase.dataDirs, "/home/u"), testCase.expected);
    }
}

TEST(DesktopEntryLocator, ReadsTheFoldersFromTheEnvironment) {
    const auto& home = TestSupport::currentHome();
    const Folders folders = applicationFolders();
    // One user folder and one system folder: the test environment has to replace the two default
    // system folders. The assertion also guards the indexing below.
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], fs::path(home.dataHome().toStdString()) / "applications");
    EXPECT_EQ(folders[1], fs::path(home.path().toStdString()) / "system-data/applications");
}

TEST(DesktopEntryLocator, TakesTheFirstFolderThatHasTheEntry) {
    const Folders folders = {testFolder() / "user", testFolder() / "local", testFolder() / "system"};
    EXPECT_EQ(locateDesktopEntry("co.ferrowin.Quillet", folders), std::nullopt);

    // The later folder gets its file first, so the result shows that list order decides and not
    // the order of creation.
    writeFile(folders[2] / "co.ferrowin.Quillet.desktop", "");
    writeFile(folders[1] / "co.ferrowin.Quillet.desktop", "");
    EXPECT_EQ(locateDesktopEntry("co.ferrowin.Quillet", folders), folders[1] / "co.ferrowin.Quillet.desktop");

    // The preferred folder now holds a directory with the entry's name. The search must pass over
    // it and go on, not stop there.
    fs::create_directories(folders[0] / "co.ferrowin.Quillet.desktop");
    EXPECT_EQ(locateDesktopEntry("co.ferrowin.Quillet", folders), folders[1] / "co.ferrowin.Quillet.desktop")
        << "a folder is not an entry";
}

TEST(DesktopEntryFile, ReadsTheKeyOfTheMainGroupOnly) {
    const fs::path file = testFolder() / "app.desktop";
    // Each line before the expected one is a near miss: a comment, the same key in another group,
    // and a localized key. The group header ends in CRLF, and spaces surround the equals sign. The
    // last line repeats the key, so the first match has to win.
    writeFile(file, "# Exec=commented\n"
                    "[Desktop Action New]\n"
                    "Exec=other-action\n"
                    "[Desktop Entry]\r\n"
                    "Name=Quillet\n"
                    "Exec[de]=localized\n"
                    "Exec = \"/opt/My\\sApp/quillet\" \\\\\\\\ \\\"x\\\" %U\n"
                    "Exec=second\n");
    std::string error;
    // One level of escapes is undone: \s becomes a space and the file's four backslashes become
    // two. The sequence \" stays as it is, because quoting is left to the parsing of the Exec
    // line.
    EXPECT_EQ(readDesktopEntryValue(file, "Exec", &error), R"("/opt/My App/quillet" \\ \"x\" %U)") << error;
    EXPECT_EQ(readDesktopEntryValue(file, "Name", &error), "Quillet");
}

TEST(DesktopEntryFile, ReportsAMissingKeyOrAnUnusableFile) {
    const fs::path withoutExec = testFolder() / "no-exec.desktop";
    writeFile(withoutExec, "[Desktop Action Open]\nExec=elsewhere\n[Desktop Entry]\nName=Quillet\n");
    const fs::path huge = testFolder() / "huge.desktop";
    // The key stands in the second line, yet 2 MiB of padding after it must make the whole file be
    // refused.
    writeFile(huge, "[Desktop Entry]\nExec=x\n" + std::string(2 * 1024 * 1024, '#'));

    struct Case {
        fs::path file;
        std::string error;
    };
    const Case cases[] = {
        {withoutExec, "has no Exec key in its [Desktop Entry] group"},
        {huge, "is too large"},
        {testFolder() / "missing.desktop", "No such file"},
    };
    for (const Case& testCase : cases) {
        std::string error;
        EXPECT_EQ(readDesktopEntryValue(testCase.file, "Exec", &error), std::nullopt);
        EXPECT_NE(error.find(testCase.error), std::string::npos) << error;
        // The message has to name the file as well as the reason.
        EXPECT_NE(error.find(testCase.file.string()), std::string::npos) << error;
    }
}
