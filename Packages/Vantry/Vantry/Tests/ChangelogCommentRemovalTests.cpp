/*
 * Runs removingChangelogComments over a table of inputs and compares each result with the exact
 * text that should remain. The rows fix three things: which blanks and line breaks go with a
 * comment, what counts as an opener or a closer, and which characters count as blanks or line
 * ends. One parameterised test serves the whole table, so a new rule needs only a new row.
 */
#include <QString>

#include <gtest/gtest.h>

#include "Vantry/Vantry/ChangelogCommentRemoval.h"

namespace {

struct RemovalCase {
    // Serves only to identify the row in test output; the comparison uses just the other two
    // fields.
    const char* name;
    QString input;
    QString expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name, which
// is easier to read than a dump of the struct's bytes.
void PrintTo(const RemovalCase& removal, std::ostream* out) {
    *out << removal.name;
}

class CommentRemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(CommentRemoval, KeepsExactlyTheTextAroundTheComments) {
    // QString treats a null and an empty string as equal, so rows that expect QString() accept
    // either one.
    EXPECT_EQ(removingChangelogComments(GetParam().input), GetParam().expected);
}

// A comment alone on its line takes the whole line: "first\n<!-- note -->\nsecond\n" leaves
// "first\nsecond\n". After text, at the end of a line, it takes the blanks on both sides but not
// the line break. Before a blank and more text it takes only the blanks in front, so "a <!--x-->
// b" gives "a b"; directly before a word those blanks stay. An odd number of backslashes escapes
// the opener, an even number does not. The closer needs two dashes of its own: "a<!---->b" becomes
// "ab", while "a<!-->b" is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommentRemoval,
    testing::Values(
        RemovalCase{"empty", QString(), QString()},
        RemovalCase{"no comment", QStringLiteral("# 1.0\n\n- Tags\n"), QStringLiteral("# 1.0\n\n- Tags\n")},
        RemovalCase{"only a comment line", QStringLiteral("<!-- draft -->\n"), QString()},
        RemovalCase{"comment line between two lines goes with its line break",
                    QStringLiteral("first\n<!-- note -->\nsecond\n"), QStringLiteral("first\nsecond\n")},
        RemovalCase{"indented comment line", QStringLiteral("first\n \t<!-- note -->  \nsecond"),
                    QStringLiteral("first\nsecond")},
        RemovalCase{"comment over several lines of its own",
                    QStringLiteral("first\n<!--\nline one\nline two\n-->\nsecond\n"),
                    QStringLiteral("first\nsecond\n")},
        RemovalCase{"CR LF line goes with its CR LF", QStringLiteral("first\r\n<!-- note -->\r\nsecond\r\n"),
                    QStringLiteral("first\r\nsecond\r\n")},
        RemovalCase{"last line without a line break", QStringLiteral("first\n<!-- note -->"),
                    QStringLiteral("first\n")},
        RemovalCase{"trailing comment takes the blanks before it and keeps the line break",
                    QStringLiteral("text \t<!-- note -->\nnext"), QStringLiteral("text\nnext")},
        RemovalCase{"trailing comment takes the blanks after it too",
                    QStringLiteral("text <!-- note -->  \nnext"), QStringLiteral("text\nnext")},
        RemovalCase{"between words: the blanks after it stay", QStringLiteral("a <!--x--> b"),
                    QStringLiteral("a b")},
        RemovalCase{"directly followed by a word", QStringLiteral("word<!--x-->next"),
                    QStringLiteral("wordnext")},
        RemovalCase{"after a blank, directly followed by a word", QStringLiteral("a <!--x-->b"),
                    QStringLiteral("a b")},
        RemovalCase{"at the start of a line before a blank and text", QStringLiteral("<!--x--> text"),
                    QStringLiteral(" text")},
        RemovalCase{"two comments alone on a line", QStringLiteral("a\n<!--x--> \t<!--y-->\nb"),
                    QStringLiteral("a\nb")},
        RemovalCase{"a chain after text", QStringLiteral("text <!--x--> <!--y-->\n"),
                    QStringLiteral("text\n")},
        RemovalCase{"escaped opener stays", QStringLiteral("\\<!--x-->"), QStringLiteral("\\<!--x-->")},
        RemovalCase{"two backslashes: removed, both kept", QStringLiteral("\\\\<!--x-->"),
                    QStringLiteral("\\\\")},
        RemovalCase{"three backslashes: escaped", QStringLiteral("\\\\\\<!--x--> end"),
                    QStringLiteral("\\\\\\<!--x--> end")},
        RemovalCase{"unterminated opener stays with the rest",
                    QStringLiteral("<!--a-->\nkeep <!-- open\nmore --\n"),
                    QStringLiteral("keep <!-- open\nmore --\n")},
        RemovalCase{"a comment runs to the first closer, lines apart",
                    QStringLiteral("keep <!-- open\n<!--b-->\nnext"), QStringLiteral("keep\nnext")},
        RemovalCase{"comments do not nest", QStringLiteral("<!--a<!--b-->c-->"), QStringLiteral("c-->")},
        RemovalCase{"the shortest comment", QStringLiteral("a<!---->b"), QStringLiteral("ab")},
        RemovalCase{"the opener's dashes are no closer", QStringLiteral("a<!-->b"),
                    QStringLiteral("a<!-->b")},
        RemovalCase{"a lone closer is text", QStringLiteral("a --> b"), QStringLiteral("a --> b")},
        RemovalCase{"an earlier comment on the line counts as text", QStringLiteral("<!--x-->b<!--y-->\n"),
                    QStringLiteral("b\n")},
        RemovalCase{"a dash with an accent is no part of an opener", QStringLiteral("a<!-\u0301-x-->"),
                    QStringLiteral("a<!-\u0301-x-->")},
        RemovalCase{"a greater-than sign with an accent closes nothing",
                    QStringLiteral("a<!--x--\u0301>b-->c"), QStringLiteral("ac")},
        RemovalCase{"only space and tab are blanks", QStringLiteral("a\u00A0<!--x-->\u00A0b"),
                    QStringLiteral("a\u00A0\u00A0b")},
        RemovalCase{"a line separator ends a line", QStringLiteral("a\u2028<!--x-->\u2028b"),
                    QStringLiteral("a\u2028b")},
        // Kept in the text, the mark is a character before the comment: its line stays.
        RemovalCase{"a byte-order mark is text", QStringLiteral("\uFEFF<!--x-->\n# Notes"),
                    QStringLiteral("\uFEFF\n# Notes")}));

} // namespace
