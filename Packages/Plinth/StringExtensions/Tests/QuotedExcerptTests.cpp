/*
 * Pins down how an excerpt is cut, escaped and labelled with a length, first by exact results and
 * then by an upper bound on its size. The two belong together: the table shows what is kept, and
 * the bound shows that huge or odd input cannot make the result grow.
 */
#include <gtest/gtest.h>

#include "Plinth/StringExtensions/QuotedExcerpt.h"

using namespace Qt::StringLiterals;

TEST(QuotedExcerpt, ShortTextIsQuotedWholeAndLongTextAsAPrefixWithItsLength) {
    const QString family = u"👩‍👩‍👧‍👦"_s; // one character of eleven UTF-16 units
    // The cut goes by user-perceived characters with a budget of four UTF-16 units for each, but
    // the length in brackets counts code points. Three families take 33 units, one more than the 8
    // × 4 = 32 allowed, so two whole ones stay and the length reads 3 × 7 = 21. With a limit of 2
    // the budget is 8 units: "a" and seven accents.
    const struct {
        const char* what;
        QString text;
        qsizetype maxLength;
        QString quoted;
    } cases[] = {
        {"empty", QString(), 8, u"\"\""_s},
        {"short", u"grey"_s, 8, u"\"grey\""_s},
        {"exactly the limit", u"abcdefgh"_s, 8, u"\"abcdefgh\""_s},
        {"one over", u"abcdefghi"_s, 8, u"\"abcdefgh…\" (9 characters)"_s},
        {"ten MiB", QString(10 * 1024 * 1024, u'x'), 4, u"\"xxxx…\" (10485760 characters)"_s},
        {"characters, not units", u"é"_s.repeated(3) + u"🙂🙂"_s, 4,
         u"\"ééé🙂…\" (5 characters)"_s},
        {"a lone surrogate counts as one", u"ab"_s + QChar(0xd800) + u"cd"_s, 2, u"\"ab…\" (5 characters)"_s},
        {"a long character stays whole", family.repeated(3), 8,
         u"\""_s + family.repeated(2) + u"…\" (21 characters)"_s},
        {"a character past the unit budget is cut between code points", u"a"_s + QString(100, QChar(0x0301)),
         2, u"\"a"_s + QString(7, QChar(0x0301)) + u"…\" (101 characters)"_s},
        {"quotes, backslashes and line breaks cannot end the quote or the line", u"a\"b\\c\nd\u001be\u2028"_s,
         32, u"\"a\\\"b\\\\c\\u000ad\\u001be\\u2028\""_s},
        {"escaped after the cut", u"\n"_s.repeated(40), 2, u"\"\\u000a\\u000a…\" (40 characters)"_s},
        {"a limit below 1 keeps one character", u"abc"_s, 0, u"\"a…\" (3 characters)"_s},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(quotedExcerpt(testCase.text, testCase.maxLength), testCase.quoted) << testCase.what;
    }
}

TEST(QuotedExcerpt, NeverLongerThanItsBudgetWhateverTheText) {
    // These texts strain the bound in different ways: marks that join into one endless character,
    // surrogate pairs, controls that grow to six units when escaped, and lone surrogates.
    for (const QString& text : {QString(1 << 20, QChar(0x0301)), u"🙂"_s.repeated(1 << 18),
                                QString(1 << 20, u'\u0001'), QString(1 << 20, QChar(0xd800))}) {
        const QString quoted = quotedExcerpt(text);
        // 32 characters of at most four units, each escaped to at most six, the quotes and the length.
        EXPECT_LE(quoted.size(), 32 * 4 * 6 + 40) << quoted.left(60).toStdString();
    }
}
