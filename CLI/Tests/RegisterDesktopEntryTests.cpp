// Runs scripts/register-desktop-entry in the test case's home and reads its work back as quillet_cli does.
#include <fstream>

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "CLI/DesktopEntryFile.h"
#include "CLI/DesktopEntryLocator.h"
#include "CLI/DesktopExecLine.h"
#include "CLI/Tests/ProcessRun.h"
#include "CLI/Tests/TestFiles.h"
#include "TestSupport/PrivateSessionBus.h"
#include "TestSupport/TemporaryHome.h"

namespace fs = std::filesystem;
using TestFiles::fileContents;
using TestFiles::testFolder;

namespace {

fs::path makeProgram(const std::string& relativePath, fs::perms permissions = fs::perms::owner_all) {
    const fs::path program = testFolder() / relativePath;
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, permissions);
    return program;
}

ProcessRun registerProgram(const fs::path& program) {
    return runProcess({QUILLET_REGISTER_DESKTOP_ENTRY, program.string()});
}

fs::path entryPath() {
    return fs::path(TestSupport::currentHome().dataHome().toStdString()) / "applications" /
           "co.ferrowin.Quillet.desktop";
}

} // namespace

TEST(RegisterDesktopEntry, TheEntryStartsTheProgramByItsAbsolutePathAndOpensQuilletURLs) {
    // Quoted only when a reserved character needs it: xdg-open's fallback cannot read a quoted program.
    const struct {
        std::string path;
        bool quoted;
    } cases[] = {
        {"bin/quillet", false},
        {"percent%u/quillet", false},
        {"with space/and  two/quillet", true},
        {"quote\" dollar$HOME back\\slash `tick` percent%u semicolon; star*/quillet", true},
        {"ünïcödé/quillet", false},
    };
    for (const auto& [path, quoted] : cases) {
        SCOPED_TRACE(path);
        const fs::path program = makeProgram(path);
        // Given with a detour, registered by its plain absolute path.
        const fs::path detour = program.parent_path() / ".." / program.parent_path().filename() / "quillet";

        const ProcessRun run = registerProgram(detour);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;

        const auto located = Cli::locateDesktopEntry("co.ferrowin.Quillet", Cli::applicationFolders());
        ASSERT_EQ(located, entryPath());
        std::string error;
        const auto exec = Cli::readDesktopEntryValue(entryPath(), "Exec", &error);
        ASSERT_TRUE(exec) << error;
        EXPECT_EQ(exec->front() == '"', quoted) << *exec;
        EXPECT_EQ(Cli::parseDesktopExecLine(*exec, &error), std::vector<std::string>{program.string()})
            << *exec << " " << error;
        EXPECT_EQ(Cli::readDesktopEntryValue(entryPath(), "MimeType", &error), "x-scheme-handler/quillet;");
        EXPECT_EQ((fs::status(entryPath()).permissions() & fs::perms::all),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read);
    }

    const fs::path configHome = TestSupport::currentHome().configHome().toStdString();
    EXPECT_NE(fileContents(configHome / "mimeapps.list")
                  .find("x-scheme-handler/quillet=co.ferrowin.Quillet.desktop"),
              std::string::npos);
    EXPECT_NE(fileContents(entryPath().parent_path() / "mimeinfo.cache")
                  .find("x-scheme-handler/quillet=co.ferrowin.Quillet.desktop;"),
              std::string::npos);
    // Only the entry and the database: no temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(entryPath().parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 2);
}

// Laid out as installed (the program in bin/, the sizes the build drew under share/icons beside it), the
// registration puts the drawing and those sizes into the user's hicolor theme under the name the entry gives.
TEST(RegisterDesktopEntry, TheEntryNamesTheIconItPutsIntoTheUsersHicolorTheme) {
    const fs::path program = makeProgram("prefix/bin/quillet");
    const fs::path drawn = testFolder() / "prefix/share/icons/hicolor/48x48/apps/co.ferrowin.Quillet.png";
    fs::create_directories(drawn.parent_path());
    std::ofstream(drawn) << "the 48 pixel icon";

    const ProcessRun run = registerProgram(program);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;

    std::string error;
    const auto icon = Cli::readDesktopEntryValue(entryPath(), "Icon", &error);
    ASSERT_TRUE(icon) << error;
    EXPECT_EQ(*icon, "co.ferrowin.Quillet");
    const fs::path theme =
        fs::path(TestSupport::currentHome().dataHome().toStdString()) / "icons" / "hicolor";
    const fs::path scalable = theme / "scalable/apps" / (*icon + ".svg");
    const fs::path sized = theme / "48x48/apps" / (*icon + ".png");
    EXPECT_EQ(fileContents(scalable), fileContents(QUILLET_APP_ICON));
    EXPECT_EQ(fileContents(sized), "the 48 pixel icon");
    for (const fs::path& file : {scalable, sized}) {
        EXPECT_EQ((fs::status(file).permissions() & fs::perms::all),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read);
        // The icon alone: no temporary file is left beside it.
        int files = 0;
        for ([[maybe_unused]] const auto& item : fs::directory_iterator(file.parent_path())) {
            ++files;
        }
        EXPECT_EQ(files, 1) << file;
    }

    // A program with no drawn sizes beside it still gets the drawing, which serves every size.
    fs::remove_all(theme);
    const ProcessRun bare = registerProgram(makeProgram("bare/quillet"));
    ASSERT_EQ(bare.exitStatus, 0) << bare.errorOutput;
    EXPECT_EQ(fileContents(scalable), fileContents(QUILLET_APP_ICON));
    EXPECT_FALSE(fs::exists(theme / "48x48"));
}

TEST(RegisterDesktopEntry, RefusesWhatCannotBeStarted) {
    const fs::path notExecutable =
        makeProgram("plain/quillet", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path folder = testFolder() / "folder";
    fs::create_directories(folder);
    const fs::path newline = makeProgram("new\nline/quillet");
    for (const fs::path& program : {notExecutable, folder, testFolder() / "missing", newline}) {
        SCOPED_TRACE(program);
        const ProcessRun run = registerProgram(program);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.errorOutput, "");
        EXPECT_FALSE(fs::exists(entryPath()));
    }
}

// The session bus reads the service file's Exec line in its own way (a value of the file, then split as a
// shell would): whatever the path, a call for Quillet's name starts the registered program, hidden.
TEST(RegisterDesktopEntry, TheSessionBusStartsTheRegisteredProgramHiddenWhateverItsPath) {
    const std::string paths[] = {
        "bin/quillet",
        "with space/and  two/quillet",
        "quote\" apostrophe' dollar$HOME back\\slash `tick` percent%u semicolon; star* hash#/quillet",
        "ünïcödé/quillet",
    };
    const fs::path marker = testFolder() / "started-with";
    const fs::path services =
        fs::path(TestSupport::currentHome().dataHome().toStdString()) / "dbus-1" / "services";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        fs::remove(marker);
        const fs::path program = makeProgram(path);
        std::ofstream(program) << "#!/bin/sh\necho \"$@\" > '" << marker.string() << "'\n";

        const ProcessRun run = registerProgram(program);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
        EXPECT_EQ((fs::status(services / "co.ferrowin.Quillet.service").permissions() & fs::perms::all),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read);

        TestSupport::PrivateSessionBus bus({QString::fromStdString(services.string())});
        ASSERT_TRUE(bus.isRunning());
        // The stand-in never takes the name, so the call itself is not answered; that it started is enough.
        QProcess call;
        call.start(QStringLiteral("gdbus"),
                   {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                    QStringLiteral("co.ferrowin.Quillet"), QStringLiteral("--object-path"),
                    QStringLiteral("/co/ferrowin/Quillet"), QStringLiteral("--timeout"), QStringLiteral("20"),
                    QStringLiteral("--method"), QStringLiteral("co.ferrowin.Quillet.Intents.GetWorkflows"),
                    QStringLiteral("active")});
        const bool started = QTest::qWaitFor(
            [&] { return fs::exists(marker) && fileContents(marker) == "--hidden\n"; }, 20000);
        call.kill();
        call.waitForFinished();
        EXPECT_TRUE(started) << (fs::exists(marker) ? fileContents(marker) : std::string("nothing started"));
    }
}
