/*
 * Checks how the Exec text of a desktop entry becomes a program and its arguments. Each case puts
 * a command into an entry and compares the whole list, so a stray empty argument would fail too.
 * Commands that leave no program give no list.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Workspace/DesktopCommandLine.h"

using Platform::DesktopCommandLine;
using Platform::DesktopEntry;

TEST(DesktopCommandLine, SplitsExecIntoArgumentsWithoutFilesToOpen) {
    struct Case {
        const char* exec;
        std::vector<const char*> arguments;
    };
    // Field codes for files and URLs vanish, but text joined to them stays: "--file=%f" leaves
    // "--file=". The code %i becomes two arguments, and %% one percent sign. Shell characters such
    // as ";" and "$(id)" remain plain text, because no shell is involved.
    const Case cases[] = {
        {"editor", {"editor"}},
        {"editor %U", {"editor"}},
        {"  editor   --new-window  %f ", {"editor", "--new-window"}},
        {"editor --file=%f", {"editor", "--file="}},
        {"\"/opt/My Editor/editor\" --flag", {"/opt/My Editor/editor", "--flag"}},
        {"editor \"a \\\"quoted\\\" word\" \"\\$HOME\" \"\\`x\\`\" \"back\\\\slash\"",
         {"editor", "a \"quoted\" word", "$HOME", "`x`", "back\\slash"}},
        {"editor 100%% \"50%%\"", {"editor", "100%", "50%"}},
        {"editor %i --name %c --from %k",
         {"editor", "--icon", "editor-icon", "--name", "Editor", "--from",
          "/usr/share/applications/editor.desktop"}},
        {"editor %F %u %d %D %n %N %v %m", {"editor"}},
        {"editor ; rm -rf ~", {"editor", ";", "rm", "-rf", "~"}},
        {"editor $(id)", {"editor", "$(id)"}},
    };
    for (const Case& c : cases) {
        // Name, icon and file path supply the values for %c, %i and %k.
        DesktopEntry entry;
        entry.name = QStringLiteral("Editor");
        entry.icon = QStringLiteral("editor-icon");
        entry.filePath = QStringLiteral("/usr/share/applications/editor.desktop");
        entry.exec = QString::fromUtf8(c.exec);
        const auto arguments = DesktopCommandLine::arguments(entry);
        QStringList expected;
        for (const char* argument : c.arguments) {
            expected.append(QString::fromUtf8(argument));
        }
        ASSERT_TRUE(arguments) << c.exec;
        EXPECT_EQ(*arguments, expected) << c.exec;
    }
}

TEST(DesktopCommandLine, RejectsCommandsThatCannotBeRun) {
    // "%U" is rejected because nothing remains once the code is dropped.
    for (const char* exec : {"", "   ", "%U", "\"unterminated quote", "\"\" --only-an-empty-program"}) {
        DesktopEntry entry;
        entry.exec = QString::fromUtf8(exec);
        EXPECT_FALSE(DesktopCommandLine::arguments(entry)) << exec;
    }
}

// Neither "--icon" nor an empty argument may be left behind.
TEST(DesktopCommandLine, DropsTheIconArgumentWithoutAnIcon) {
    DesktopEntry entry;
    entry.exec = QStringLiteral("editor %i");
    EXPECT_EQ(DesktopCommandLine::arguments(entry), QStringList{QStringLiteral("editor")});
}
