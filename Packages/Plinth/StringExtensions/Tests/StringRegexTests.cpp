/*
 * Checks literal replacement and searching, including patterns that match nothing, match the empty
 * text or do not compile.
 */
#include <gtest/gtest.h>

#include "Plinth/StringExtensions/StringRegex.h"

TEST(Replacing, ReplacesEveryMatchLiterally) {
    // The no-break space in the second row is matched by \s only under Unicode rules, and together
    // with the tab it forms one match and so one "-". In the third row "\1$1" arrives as it is,
    // though the pattern has a group to refer to.
    const struct {
        const char16_t* text;
        const char16_t* pattern;
        const char16_t* replacement;
        const char16_t* expected;
    } cases[] = {
        {u"Quillet Diagnostics  Report.html", uR"(\s+)", u"-", u"Quillet-Diagnostics-Report.html"},
        {u"a\u00A0\tb", uR"(\s+)", u"-", u"a-b"},
        {u"abc", u"(b)", uR"(\1$1)", uR"(a\1$1c)"},
        {u"aaa", u"a", u"", u""},
        {u"ab", u"x*", u"-", u"-a-b-"},
        {u"unchanged (", u"(", u"-", u"unchanged ("},
        {u"", u"a", u"-", u""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(replacing(QString::fromUtf16(testCase.text), QString::fromUtf16(testCase.pattern),
                            QString::fromUtf16(testCase.replacement)),
                  QString::fromUtf16(testCase.expected))
            << QString::fromUtf16(testCase.pattern).toStdString();
    }
}

TEST(Matches, FindsAMatchAnywhere) {
    EXPECT_TRUE(matches(QStringLiteral("tag: work"), QStringLiteral("w.rk")));
    EXPECT_TRUE(matches(QStringLiteral("x1"), QStringLiteral("\\d")));
    EXPECT_FALSE(matches(QStringLiteral("Work"), QStringLiteral("work")));
    // The text does contain a bracket, but the pattern is an unclosed group and is not searched
    // for as plain text.
    EXPECT_FALSE(matches(QStringLiteral("(("), QStringLiteral("(")));
}
