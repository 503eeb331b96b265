/*
 * Checks that query items are appended in encoded form and read back decoded, first separately and
 * then in a round trip. Appending is compared as encoded text, because a decoded form would hide
 * whether a separator in a value was escaped. Reading is compared as maps, where the order of the
 * items plays no part.
 */
#include <gtest/gtest.h>

#include "Plinth/StringExtensions/URLQueryItems.h"

namespace {

// Gives the URL as it would be sent. The encoded form is pure ASCII, so reading it as Latin-1
// loses nothing.
QString appendedText(const char* url, const QueryParameters& parameters) {
    return QString::fromLatin1(appending(QUrl(QString::fromUtf8(url)), parameters).toEncoded());
}

} // namespace

TEST(AppendingQueryParameters, AddsEncodedItemsAfterTheExistingOnes) {
    const QString ref = QStringLiteral("ref");
    const QString decomposedE = QStringLiteral("e\u0301");
    // The letter "e" with a combining accent must be composed to U+00E9 before encoding, which
    // gives %C3%A9; uncomposed it would give e%CC%81. A bare "?" counts as an empty query and gets
    // no "&" in front of the first item. In the mailto row "body" precedes "subject" because the
    // map iterates by key, not in the order written here.
    const struct {
        const char* url;
        QueryParameters parameters;
        const char* expected;
    } cases[] = {
        {"https://example.com", {{ref, QString()}}, "https://example.com?ref="},
        {"https://example.com/?id=1", {{ref, QString()}}, "https://example.com/?id=1&ref="},
        {"shortcuts://open-shortcut?id=AB-12", {{ref, QString()}}, "shortcuts://open-shortcut?id=AB-12&ref="},
        {"https://example.com?ref=old",
         {{ref, QStringLiteral("new")}},
         "https://example.com?ref=old&ref=new"},
        {"https://example.com?",
         {{ref, QStringLiteral("co.ferrowin.Quillet")}},
         "https://example.com?ref=co.ferrowin.Quillet"},
        {"https://example.com/p#top", {{ref, QStringLiteral("x")}}, "https://example.com/p?ref=x#top"},
        {"https://example.com", {{ref, decomposedE}}, "https://example.com?ref=%C3%A9"},
        {"https://example.com", {{decomposedE, QStringLiteral("1")}}, "https://example.com?%C3%A9=1"},
        {"https://example.com",
         {{QStringLiteral("body"), QStringLiteral("a&b=c+d #?/ 100%")}},
         "https://example.com?body=a%26b%3Dc%2Bd%20%23%3F%2F%20100%25"},
        {"mailto:support@example.com",
         {{QStringLiteral("subject"), QStringLiteral("Hi")}, {QStringLiteral("body"), QStringLiteral("x")}},
         "mailto:support@example.com?body=x&subject=Hi"},
        {"https://example.com?id=1", {}, "https://example.com?id=1"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(appendedText(testCase.url, testCase.parameters), QString::fromLatin1(testCase.expected))
            << testCase.url;
    }
}

TEST(AppendingQueryParameters, AnInvalidURLComesBackUnchanged) {
    const QUrl invalid(QStringLiteral("http://exa mple.com"), QUrl::StrictMode);
    // The space in the host makes the URL invalid. The test stops here if that ever changes, since
    // what follows would then test an ordinary URL.
    ASSERT_FALSE(invalid.isValid());
    EXPECT_EQ(appending(invalid, {{QStringLiteral("ref"), QString()}}).toString(), invalid.toString());
}

TEST(AppendingQueryParameters, ValuesSurviveTheRoundTrip) {
    // The name holds a separator and the value holds "=", "&" and "+", so an unescaped one would
    // split the item or change it on the way back.
    const QueryParameters parameters{{QStringLiteral("a&b"), QStringLiteral("x=y&z+1 é")},
                                     {QStringLiteral("empty"), QString()}};
    const QUrl url = appending(QUrl(QStringLiteral("https://example.com?keep=1")), parameters);
    QueryParameters expected = parameters;
    // The item that was there before must come back beside the new ones.
    expected.insert(QStringLiteral("keep"), QStringLiteral("1"));
    EXPECT_EQ(queryParameters(url), expected);
}

TEST(QueryParameters, LastOccurrenceWinsAndMissingValuesAreEmpty) {
    // The optional keeps two cases apart: "?" with nothing after it gives an empty map, no "?" at
    // all gives nothing. A "+" is read as a plus sign, not as a space. The URL inside x-success is
    // decoded once and stays one value, because its own separators were encoded.
    const struct {
        const char* url;
        std::optional<QueryParameters> expected;
    } cases[] = {
        {"https://x/?a=1&b&a=2",
         QueryParameters{{QStringLiteral("a"), QStringLiteral("2")}, {QStringLiteral("b"), QString()}}},
        {"https://x/?q=a%20b%26c+d", QueryParameters{{QStringLiteral("q"), QStringLiteral("a b&c+d")}}},
        {"https://x/?", QueryParameters{}},
        {"https://x/", std::nullopt},
        {"quillet://run-workflow?id=42&x-success=quillet%3A%2F%2Fok",
         QueryParameters{{QStringLiteral("id"), QStringLiteral("42")},
                         {QStringLiteral("x-success"), QStringLiteral("quillet://ok")}}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(queryParameters(QUrl(QString::fromLatin1(testCase.url))), testCase.expected)
            << testCase.url;
    }
    // A default-constructed QUrl is empty and counts as invalid.
    EXPECT_FALSE(queryParameters(QUrl()).has_value());
}
