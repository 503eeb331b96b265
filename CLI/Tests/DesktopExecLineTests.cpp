/*
 * Checks how an Exec value becomes a list of program arguments, or no value and an error text.
 * Quotes, backslashes and field codes are resolved by the parser itself. Shell syntax such as
 * $HOME, ; and * passes through as plain text.
 */
#include <gtest/gtest.h>

#include "CLI/DesktopExecLine.h"

using Cli::parseDesktopExecLine;
using Arguments = std::vector<std::string>;

TEST(DesktopExecLine, SplitsQuotesAndDropsFieldCodes) {
    struct Case {
        std::string exec;
        Arguments expected;
    };
    // A field code standing alone removes its argument, while in --file=%f only the code goes and
    // "--file=" stays. A quoted empty string is kept as an argument, and %% gives one percent
    // sign.
    const Case cases[] = {
        {"quillet %u", {"quillet"}},
        {R"("/opt/My App/quillet" --hidden %U)", {"/opt/My App/quillet", "--hidden"}},
        {R"(prog "a \"quoted\" \$HOME \\ \`x\`")", {"prog", R"(a "quoted" $HOME \ `x`)"}},
        {R"(prog "keeps \n as is")", {"prog", R"(keeps \n as is)"}},
        {"prog 100%%", {"prog", "100%"}},
        {"prog --file=%f", {"prog", "--file="}},
        {R"(prog "" last)", {"prog", "", "last"}},
        {"  prog \t  arg  ", {"prog", "arg"}},
        {"prog %i %c %k %F", {"prog"}},
        {R"(prog two\ words)", {"prog", "two words"}},
        {R"(prog $HOME;rm *)", {"prog", "$HOME;rm", "*"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.exec);
        std::string error;
        EXPECT_EQ(parseDesktopExecLine(testCase.exec, &error), testCase.expected) << error;
    }
}

TEST(DesktopExecLine, RejectsLinesThatNameNoProgramOrAreMalformed) {
    struct Case {
        std::string exec;
        std::string error;
    };
    // The program is the first argument after field codes are dropped. "   %U" leaves no argument
    // and "" leaves an empty first one, so both name no program.
    const Case cases[] = {
        {"", "names no program"},
        {"   %U", "names no program"},
        {R"("" arg)", "names no program"},
        {R"(prog "unclosed)", "unclosed quote"},
        {"prog %z", "unknown field code %z"},
        {"prog %", "lone %"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.exec);
        std::string error;
        EXPECT_EQ(parseDesktopExecLine(testCase.exec, &error), std::nullopt);
        EXPECT_NE(error.find(testCase.error), std::string::npos) << error;
    }
}
