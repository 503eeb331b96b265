/*
 * Runs the text helpers and the code-point order over tables of inputs with exact results. The
 * cases favour the places where a user-perceived character, a code point and a UTF-16 unit differ,
 * since an implementation that counts or compares the wrong one still passes on plain ASCII. Most
 * loops print the input on failure, because the line number alone does not tell which row broke.
 */
#include <string>

#include <gtest/gtest.h>

#include "Plinth/StringExtensions/StringExtensions.h"
#include "Plinth/StringExtensions/TextOrder.h"

using namespace Qt::StringLiterals;

TEST(Blank, OnlyWhiteSpaceAndLineBreaksAreBlank) {
    // The empty text counts as blank. The last entry holds a no-break space, a line separator and
    // an ideographic space, so a check for ASCII white space would not do.
    for (const char16_t* blank : {u"", u" ", u"\n\t\r", u"\u00A0\u2028\u3000"}) {
        EXPECT_TRUE(isBlank(QString::fromUtf16(blank)));
        EXPECT_FALSE(isNotBlank(QString::fromUtf16(blank)));
    }
    EXPECT_FALSE(isBlank(QStringLiteral(" a ")));
    EXPECT_TRUE(isNotBlank(QStringLiteral(" a ")));
}

TEST(IsValidURL, HttpHttpsWithHostAndFileAsWritten) {
    const struct {
        const char16_t* text;
        bool expected;
    } cases[] = {
        {u"https://example.com/a?b=1", true},
        {u"http://x", true},
        {u"file:///x", true},
        {u"file:///", true},
        {u"HTTPS://x", false},
        {u"Http://x", false},
        {u"mailto:someone@example.com", false},
        {u"https://", false},
        {u"ftp://example.com", false},
        {u"example.com", false},
        {u"", false},
        {u"http://exa mple.com", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(isValidURL(QString::fromUtf16(testCase.text)), testCase.expected)
            << QString::fromUtf16(testCase.text).toStdString();
    }
}

TEST(TruncatedInMiddle, KeepsEqualEndsAroundAnEllipsis) {
    // A limit of 6 gives h = (6 − 1) / 2 = 2, so the result has five characters, not six. At limit
    // 1, h is 0 and even "a" becomes "…", because its length reaches the limit; the empty text
    // stays, as 0 is below 1. From 0 downwards the limit alone decides, and the empty text gives
    // "…" as well.
    const struct {
        const char16_t* text;
        qsizetype maxLength;
        const char16_t* expected;
    } cases[] = {
        {u"abcdefgh", 5, u"ab…gh"},
        {u"abcde", 5, u"ab…de"},
        {u"abcd", 5, u"abcd"},
        {u"abcdefgh", 6, u"ab…gh"},
        {u"abcdefgh", 1, u"…"},
        {u"a", 1, u"…"},
        {u"", 1, u""},
        {u"abcdefgh", 0, u"…"},
        {u"", 0, u"…"},
        {u"abcdefgh", -3, u"…"},
        {u"", -3, u"…"},
        // Characters, not code units: flags and accented letters count once each.
        {u"🇩🇪🇫🇷e\u0301xyz🇮🇹🇪🇸", 5, u"🇩🇪🇫🇷…🇮🇹🇪🇸"},
        {u"🇩🇪🇫🇷🇮🇹", 4, u"🇩🇪🇫🇷🇮🇹"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(truncatedInMiddle(QString::fromUtf16(testCase.text), testCase.maxLength),
                  QString::fromUtf16(testCase.expected))
            << QString::fromUtf16(testCase.text).toStdString() << " limit " << testCase.maxLength;
    }
}

TEST(DisplayableLine, ControlCharactersShowAsSymbolsOnOneShortLine) {
    // Replacement goes character by character, so a carriage return with its line feed leaves two
    // spaces. It also comes before the cut, which is why the last row keeps two symbols at each
    // end. The texts are std::u16string because one holds a NUL, and a plain pointer would end
    // there; that row passes its length of 3 for the same reason.
    const struct {
        std::u16string text;
        qsizetype maxLength;
        std::u16string expected;
    } cases[] = {
        {u"Tools", 20, u"Tools"},
        {u"", 20, u""},
        {std::u16string(u"a\0b", 3), 20, u"a\u2400b"},
        {u"\u001B[31mred", 20, u"\u241B[31mred"},
        {u"bell\u0007", 20, u"bell\u2407"},
        {u"del\u007F", 20, u"del\u2421"},
        {u"one\ntwo\r\nthree\tfour", 30, u"one two  three four"},
        {u"a\u2028b\u2029c\u0085d", 20, u"a b c d"},
        {u"c1\u009Bx", 20, u"c1\uFFFDx"},
        {u"non\uFFFE\uFFFF\uFDD0", 20, u"non\uFFFD\uFFFD\uFFFD"},
        {u"lone\xD800x", 20, u"lone\uFFFDx"},
        {u"end\xDC00", 20, u"end\uFFFD"},
        // Text that is not a control stays as it is, pairs of surrogates and marks included.
        {u"Café \U0001F600 e\u0301 \u05D0\u05D1", 20, u"Café \U0001F600 e\u0301 \u05D0\u05D1"},
        {u"1234567890", 5, u"12…90"},
        {u"\u0001\u0002\u0003\u0004\u0005\u0006", 5, u"\u2401\u2402…\u2405\u2406"},
    };
    for (const auto& testCase : cases) {
        const QString text = QString::fromStdU16String(testCase.text);
        EXPECT_EQ(displayableLine(text, testCase.maxLength), QString::fromStdU16String(testCase.expected))
            << text.toStdString();
    }
}

TEST(DisplayableLine, AVeryLongTextBecomesAShortOne) {
    const QString digits(200000, u'9');
    // The limit of 41 leaves (41 − 1) / 2 = 20 digits on either side of the ellipsis.
    const QString shown = displayableLine(digits, 41);
    EXPECT_EQ(shown, QString(20, u'9') + u"…"_s + QString(20, u'9'));
}

TEST(Trimming, LeadingAndTrailingSidesSeparately) {
    EXPECT_EQ(trimmingLeadingWhitespace(QStringLiteral(" \n\t a b \n")), QStringLiteral("a b \n"));
    // The space and the combining accent form one character that starts with white space, so both
    // go. Trimming by code unit would leave the accent at the front.
    EXPECT_EQ(trimmingLeadingWhitespace(QStringLiteral(" \u0301x")), QStringLiteral("x"));
    EXPECT_EQ(trimmingLeadingWhitespace(QStringLiteral("  ")), QString());
    // Covers the less common line breaks too: vertical tab, form feed, next line, and the line and
    // paragraph separators.
    EXPECT_EQ(trimmingTrailingWhitespace(QStringLiteral(" a b \n\u000B\u000C\r\u0085\u2028\u2029")),
              QStringLiteral(" a b"));
    EXPECT_EQ(trimmingTrailingWhitespace(QStringLiteral("\n")), QString());
}

TEST(BoolValue, OnlyTrueInAnyCase) {
    EXPECT_TRUE(boolValue(QStringLiteral("true")));
    EXPECT_TRUE(boolValue(QStringLiteral("TrUe")));
    // Other usual words for yes do not count, and the text is not trimmed first, so " true" is
    // false.
    for (const char16_t* other : {u"1", u"yes", u" true", u"", u"truth"}) {
        EXPECT_FALSE(boolValue(QString::fromUtf16(other))) << QString::fromUtf16(other).toStdString();
    }
}

TEST(Iso8601Date, InternetDateTimeWithFractionalSecondsOnly) {
    // The three texts name one instant: 05:06 less one hour and 01:36 plus two and a half hours
    // are both 04:06 in UTC. Digits beyond the milliseconds do not count, so .890123 equals .890.
    const QDateTime expected(QDate(2025, 3, 4), QTime(4, 6, 7, 890), Qt::UTC);
    EXPECT_EQ(iso8601Date(QStringLiteral("2025-03-04T05:06:07.890+01:00")), expected);
    EXPECT_EQ(iso8601Date(QStringLiteral("2025-03-04T04:06:07.89Z")), expected);
    EXPECT_EQ(iso8601Date(QStringLiteral("2025-03-04T01:36:07.890123-02:30")), expected);
    // In order: no fraction, no offset, a day that does not exist, a space in place of the "T",
    // hour 24, an offset without its colon, an offset out of range, and two texts that are no
    // date.
    for (const char16_t* text :
         {u"2025-03-04T04:06:07Z", u"2025-03-04T04:06:07.890", u"2025-02-30T04:06:07.890Z",
          u"2025-03-04 04:06:07.890Z", u"2025-03-04T24:00:00.000Z", u"2025-03-04T04:06:07.890+0100",
          u"2025-03-04T04:06:07.890+25:00", u"", u"yesterday"}) {
        EXPECT_FALSE(iso8601Date(QString::fromUtf16(text)).has_value())
            << QString::fromUtf16(text).toStdString();
    }
}

TEST(Sha256, StandardTestVectors) {
    EXPECT_EQ(sha256(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(sha256(QString()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST(CapitalizingFirstLetter, UpperCasesTheFirstCharacterOnly) {
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("hello World")), QStringLiteral("Hello World"));
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("éa")), QStringLiteral("Éa"));
    // Upper-casing can lengthen the text: "ß" becomes "SS", so callers cannot count on an
    // unchanged size.
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("ßa")), QStringLiteral("SSa"));
    EXPECT_EQ(capitalizingFirstLetter(QString()), QString());
}

TEST(CompareCodePoints, ByScalarValueNotByUtf16UnitOrLocale) {
    // Capitals sort before small letters (U+005A before U+0061) and "é" (U+00E9) after "f"
    // (U+0066), where a locale's order would usually say otherwise.
    const struct {
        QString left;
        QString right;
        int sign;
    } cases[] = {
        {u"Zebra"_s, u"apple"_s, -1},
        {u"abc"_s, u"abc"_s, 0},
        {u"ab"_s, u"abc"_s, -1},
        {u"é"_s, u"f"_s, 1},
        // U+1F600 (a surrogate pair) comes after U+FFFD by code point, before it by UTF-16 unit.
        {u"\U0001F600"_s, u"\uFFFD"_s, 1},
        {u"\uFFFD"_s, u"\U0001F600"_s, -1},
    };
    for (const auto& c : cases) {
        const int result = compareCodePoints(c.left, c.right);
        // Reduces the result to −1, 0 or 1, since its sign is promised but not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << c.left.toStdString() << " vs " << c.right.toStdString();
    }
}
