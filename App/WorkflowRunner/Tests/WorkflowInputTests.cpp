/*
 * A table of messages is passed through withoutWorkflowInput(), and each result is compared with
 * the expected text. The rows cover blank input, input that also occurs inside words, escaped
 * input and characters outside the basic plane.
 */
#include <gtest/gtest.h>

#include "WorkflowRunner/WorkflowInput.h"

TEST(WorkflowInputRedaction, ReplacesOnlyOccurrencesThatStandOnTheirOwn) {
    // Several rows mix an occurrence to keep with one to replace. With input "7", the 7 in "-1743"
    // has a digit on both sides and stays, while the one at the end is replaced. With "er", the
    // start of "error" stays because another "r" follows.
    const struct {
        const char* name;
        QString input;
        QString message;
        QString expected;
    } cases[] = {
        {"empty input", QString(), QStringLiteral("Can’t run with input \"\"."),
         QStringLiteral("Can’t run with input \"\".")},
        {"blank input", QStringLiteral(" "), QStringLiteral("Can’t run with input \" \"."),
         QStringLiteral("Can’t run with input \" \".")},
        {"one character, quoted", QStringLiteral("a"),
         QStringLiteral("Shortcuts Events got an error: Can’t run with input \"a\"."),
         QStringLiteral("Shortcuts Events got an error: Can’t run with input \"<redacted: 1 characters>\".")},
        {"one character, only inside words", QStringLiteral("e"),
         QStringLiteral("Shortcuts Events got an error."), QStringLiteral("Shortcuts Events got an error.")},
        {"one digit beside a number", QStringLiteral("7"), QStringLiteral("Error -1743 for input 7"),
         QStringLiteral("Error -1743 for input <redacted: 1 characters>")},
        {"two characters", QStringLiteral("er"), QStringLiteral("An error with input “er”, again: er"),
         QStringLiteral("An error with input “<redacted: 2 characters>”, again: <redacted: 2 characters>")},
        {"inside other words", QStringLiteral("word"), QStringLiteral("Wrong password for words: \"word\"."),
         QStringLiteral("Wrong password for words: \"<redacted: 4 characters>\".")},
        {"escaped as a literal", QStringLiteral("say \"hi\" \\ bye"),
         QStringLiteral("Expected end of line but found \"say \\\"hi\\\" \\\\ bye\"."),
         QStringLiteral("Expected end of line but found \"<redacted: 14 characters>\".")},
        {"padded input", QStringLiteral(" my note "), QStringLiteral("input \" my note \" rejected"),
         QStringLiteral("input \"<redacted: 9 characters>\" rejected")},
        {"outside the basic plane", QStringLiteral("𝒳"), QStringLiteral("𝒳𝒳 is not \"𝒳\""),
         QStringLiteral("𝒳𝒳 is not \"<redacted: 1 characters>\"")},
        {"the whole message", QStringLiteral("private words"), QStringLiteral("private words"),
         QStringLiteral("<redacted: 13 characters>")},
    };
    for (const auto& entry : cases) {
        // Compared as standard strings, which GoogleTest prints as readable text when a row fails;
        // the row's name tells which one it was.
        EXPECT_EQ(withoutWorkflowInput(entry.message, entry.input).toStdString(),
                  entry.expected.toStdString())
            << entry.name;
    }
}
