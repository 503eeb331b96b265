/*
 * Checks the query-item layer without a router: splitting a query text into items,
 * percent-encoding items again, and moving values between items and a record or text map. The
 * decoding tests start from a query text, which passes through queryItemsFromQuery and then
 * decodeQueryItems. The encoding tests start from a filled record or map and compare the resulting
 * items directly.
 */
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "URLSchemeRouter/QueryItemCoding.h"

using namespace Qt::StringLiterals;

namespace {

struct Sample {
    QString name;
    int level = 0;
    bool enabled = false;
    std::optional<QString> note;
    std::optional<int> count;

    // Tests below depend on this order: decoding reports the first failing field in it, and
    // encoding writes items in it. The first three fields are required, the two optional ones may
    // be absent.
    static constexpr auto queryItemFields() {
        return std::tuple{QueryItemField{"name", &Sample::name}, QueryItemField{"level", &Sample::level},
                          QueryItemField{"enabled", &Sample::enabled}, QueryItemField{"note", &Sample::note},
                          QueryItemField{"count", &Sample::count}};
    }
};

QueryItems parsed(const char* query) {
    return queryItemsFromQuery(QString::fromUtf8(query));
}

// A failed decode is recorded as a non-fatal failure naming the query, and a default Sample is
// returned, so the caller's checks still run and std::get cannot throw.
Sample decoded(const char* query) {
    auto result = decodeQueryItems<Sample>(parsed(query));
    EXPECT_TRUE(std::holds_alternative<Sample>(result)) << query;
    return std::holds_alternative<Sample>(result) ? std::get<Sample>(result) : Sample{};
}

} // namespace

TEST(QueryItemText, SplitsAndDecodesAsWritten) {
    // Only the first "=" separates name from value, and empty pieces between "&" are skipped. "a"
    // has no value while "a=" has an empty one. A "+" stays a plus, and a malformed escape stays
    // as written without disturbing the valid ones after it.
    const struct {
        const char* query;
        QueryItems items;
    } cases[] = {
        {"a=1&b=2", {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        {"a", {{u"a"_s, std::nullopt}}},
        {"a=", {{u"a"_s, u""_s}}},
        {"a=b=c", {{u"a"_s, u"b=c"_s}}},
        {"&&a=1&", {{u"a"_s, u"1"_s}}},
        {"%26n%3D=%26%3D%23", {{u"&n="_s, u"&=#"_s}}},
        {"plus=a+b%2Bc", {{u"plus"_s, u"a+b+c"_s}}},
        {"odd=%zz%4&x=%41", {{u"odd"_s, u"%zz%4"_s}, {u"x"_s, u"A"_s}}},
        {"text=%E2%89%AB%20%e2%89%ab", {{u"text"_s, u"≫ ≫"_s}}},
        {"", {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(parsed(testCase.query), testCase.items) << testCase.query;
    }
}

TEST(QueryItemText, EncodedItemsReadBackExactlyWithAnyParser) {
    // The item without a value must come out as a bare "flag"; written as "flag=" it would read
    // back as an empty text and differ from the original.
    const QueryItems items{{u"data"_s, u"& = + # % ≫"_s}, {u"n&m"_s, u"1"_s}, {u"flag"_s, {}}};
    const QByteArray query = percentEncodedQuery(items);
    EXPECT_EQ(query, "data=%26%20%3D%20%2B%20%23%20%25%20%E2%89%AB&n%26m=1&flag");
    EXPECT_EQ(queryItemsFromQuery(QString::fromLatin1(query)), items);

    // QUrlQuery acts as a second, independent reader of the same text.
    const QUrlQuery qtReading(QString::fromLatin1(query));
    EXPECT_EQ(qtReading.queryItemValue(u"data"_s, QUrl::FullyDecoded), u"& = + # % ≫"_s);
}

TEST(QueryItemDecoding, ReadsFieldsByNameAndIgnoresOthers) {
    const Sample sample =
        decoded("x-success=cb://x&level=-3&name=first&name=second&enabled=1&note=hi&count=7");
    // Two items are called name; the first one wins.
    EXPECT_EQ(sample.name, u"first"_s);
    EXPECT_EQ(sample.level, -3);
    EXPECT_TRUE(sample.enabled);
    EXPECT_EQ(sample.note, u"hi"_s);
    EXPECT_EQ(sample.count, 7);
}

TEST(QueryItemDecoding, ItemsWithoutValues) {
    // A text written without a value is the empty text; a number without one is absent when optional.
    const Sample sample = decoded("name&level=1&enabled=false&note&count");
    EXPECT_EQ(sample.name, QString());
    EXPECT_EQ(sample.note, QString());
    EXPECT_EQ(sample.count, std::nullopt);
    EXPECT_FALSE(sample.enabled);

    // Here the items are missing altogether, so note is nullopt and not the empty text that a bare
    // "note" gave above.
    const Sample absent = decoded("name=n&level=1&enabled=true");
    EXPECT_EQ(absent.note, std::nullopt);
    EXPECT_EQ(absent.count, std::nullopt);
}

TEST(QueryItemDecoding, ReportsTheKindAndPathOfTheFirstFailingField) {
    using Kind = QueryItemDecodingError::Kind;
    // In the last case level is malformed too, but name is declared earlier and its absence is
    // reported. The number 99999999999 does not fit an int and counts as a wrong type.
    const struct {
        const char* query;
        QueryItemDecodingError error;
    } cases[] = {
        {"level=1&enabled=true", {Kind::KeyNotFound, {u"name"_s}}},
        {"name=n&enabled=true", {Kind::KeyNotFound, {u"level"_s}}},
        {"name=n&level=&enabled=true", {Kind::ValueNotFound, {u"level"_s}}},
        {"name=n&level&enabled=true", {Kind::ValueNotFound, {u"level"_s}}},
        {"name=n&level=two&enabled=true", {Kind::TypeMismatch, {u"level"_s}}},
        {"name=n&level=99999999999&enabled=true", {Kind::TypeMismatch, {u"level"_s}}},
        {"name=n&level=1&enabled=yes", {Kind::TypeMismatch, {u"enabled"_s}}},
        {"name=n&level=1&enabled=true&count=many", {Kind::TypeMismatch, {u"count"_s}}},
        {"level=x", {Kind::KeyNotFound, {u"name"_s}}},
    };
    for (const auto& testCase : cases) {
        const auto result = decodeQueryItems<Sample>(parsed(testCase.query));
        ASSERT_TRUE(std::holds_alternative<QueryItemDecodingError>(result)) << testCase.query;
        EXPECT_EQ(std::get<QueryItemDecodingError>(result), testCase.error) << testCase.query;
    }
}

TEST(QueryItemEncoding, WritesPresentFieldsInDeclarationOrder) {
    Sample sample;
    sample.name = u"a&b"_s;
    sample.level = 12;
    sample.enabled = true;
    // Zero is still a present value: writing tests the optional, not the number. The unset note
    // gives no item.
    sample.count = 0;
    EXPECT_EQ(
        encodeQueryItems(sample),
        (QueryItems{
            {u"name"_s, u"a&b"_s}, {u"level"_s, u"12"_s}, {u"enabled"_s, u"true"_s}, {u"count"_s, u"0"_s}}));

    const auto roundTrip = decodeQueryItems<Sample>(encodeQueryItems(sample));
    ASSERT_TRUE(std::holds_alternative<Sample>(roundTrip));
    EXPECT_EQ(std::get<Sample>(roundTrip).name, sample.name);
    EXPECT_EQ(std::get<Sample>(roundTrip).count, 0);
}

TEST(QueryItemEncoding, TextMapGivesOneItemPerEntryByKey) {
    // QMap iterates in key order, so "a" comes out first although "b" is listed first here. Its
    // empty value stays an empty text, not a missing one.
    const QMap<QString, QString> map{{u"b"_s, u"2"_s}, {u"a"_s, u""_s}};
    EXPECT_EQ(encodeQueryItems(map), (QueryItems{{u"a"_s, u""_s}, {u"b"_s, u"2"_s}}));
}
