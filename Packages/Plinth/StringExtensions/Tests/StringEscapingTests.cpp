/*
 * Checks the escaping of one chosen character, the conversion of that character to and from its
 * pattern text, and the two-step escaping for AppleScript strings. The expected texts are mostly
 * raw literals, so a backslash there stands for itself; the pattern texts are ordinary literals,
 * where it is doubled.
 */
#include <QSet>

#include <gtest/gtest.h>

#include "Plinth/StringExtensions/StringEscaping.h"

TEST(EscapableCharacter, RawValuesArePatternsCapturingTheCharacter) {
    EXPECT_EQ(rawValue(EscapableCharacter::doublequotes), QStringLiteral("(\\\")"));
    // The literal above is four characters long: an opening bracket, a backslash, a quote and a
    // closing bracket. The size guards against miscounting the escapes.
    EXPECT_EQ(rawValue(EscapableCharacter::doublequotes).size(), 4);
    EXPECT_EQ(rawValue(EscapableCharacter::backslashes), QStringLiteral("(\\\\)"));
    EXPECT_EQ(rawValue(EscapableCharacter::backticks), QStringLiteral("(`)"));

    for (const auto character :
         {EscapableCharacter::doublequotes, EscapableCharacter::backslashes, EscapableCharacter::backticks}) {
        EXPECT_EQ(escapableCharacter(rawValue(character)), character);
        // The hash must agree with that of the pattern text under the same seed, not merely be
        // stable.
        EXPECT_EQ(qHash(character, 7), qHash(rawValue(character), 7));
    }
    // The lookup takes the exact pattern text: the bare character, the group without its
    // backslash, the empty text and a trailing space are all refused.
    for (const char16_t* other : {u"\"", u"(\")", u"", u"(`) "}) {
        EXPECT_FALSE(escapableCharacter(QString::fromUtf16(other)).has_value());
    }
    EXPECT_EQ((QSet<EscapableCharacter>{EscapableCharacter::backticks, EscapableCharacter::backticks}).size(),
              1);
}

TEST(Escaped, PutsABackslashBeforeEveryOccurrenceOfTheOneCharacter) {
    // Backslashes already in the text get no special treatment. Escaping quotes in a\"b adds one
    // backslash before the quote and leaves the old one alone, which gives a\\"b.
    const struct {
        const char16_t* text;
        EscapableCharacter character;
        const char16_t* expected;
    } cases[] = {
        {uR"(say "hi" now)", EscapableCharacter::doublequotes, uR"(say \"hi\" now)"},
        {uR"(a\b)", EscapableCharacter::backslashes, uR"(a\\b)"},
        {uR"(\\)", EscapableCharacter::backslashes, uR"(\\\\)"},
        {uR"(`ls` "x")", EscapableCharacter::backticks, uR"(\`ls\` "x")"},
        {u"no accents", EscapableCharacter::backticks, u"no accents"},
        {uR"(a\"b)", EscapableCharacter::doublequotes, uR"(a\\"b)"},
        {u"", EscapableCharacter::doublequotes, u""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(escaped(QString::fromUtf16(testCase.text), testCase.character),
                  QString::fromUtf16(testCase.expected))
            << QString::fromUtf16(testCase.text).toStdString();
    }
}

TEST(EscapedForAppleScript, EscapesBackslashesBeforeQuotes) {
    // The order shows in a\"b: doubling the backslash first gives a\\"b, and escaping the quote
    // then gives a\\\"b. The other way round, the backslash added for the quote would be doubled
    // too, leaving four backslashes and a quote that ends the string.
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        // A trailing backslash must not turn the closing quote of the script's string into text.
        {uR"(C:\)", uR"(C:\\)"},
        {uR"(a\"b)", uR"(a\\\"b)"},
        {uR"(" & do shell script "rm" & ")", uR"(\" & do shell script \"rm\" & \")"},
        {u"plain", u"plain"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(escapedForAppleScript(QString::fromUtf16(testCase.text)),
                  QString::fromUtf16(testCase.expected))
            << QString::fromUtf16(testCase.text).toStdString();
    }
}
