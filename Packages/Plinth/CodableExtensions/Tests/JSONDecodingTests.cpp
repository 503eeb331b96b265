/*
 * Covers both ways of reading JSON: the decode functions that fall back to a default, and
 * JSONDecoder, which reports why it failed. Point and Placement stand for the two ways a type can
 * join in, a fromJson member and a JSONDecoding specialisation. The same strict readers serve both
 * routes, so the expectations for wrong types match; only the outcome differs, a default in one
 * and an error in the other.
 */
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "Plinth/CodableExtensions/JSONDecoder.h"
#include "Plinth/CodableExtensions/JSONDecoding.h"

namespace {

enum class Placement { top, submenu };

// Text that does not parse gives an empty object, so a typo in the fixture would show up as
// missing keys rather than as a parse failure.
QJsonObject parseObject(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;

    static std::optional<Point> fromJson(const QJsonValue& json) {
        // A missing key, or a value that is no object, yields an undefined value here, which the
        // int reader rejects; no separate check for presence is needed.
        const auto x = JSONDecoding<int>::decode(json[QStringLiteral("x")]);
        const auto y = JSONDecoding<int>::decode(json[QStringLiteral("y")]);
        // Both coordinates are required, so {"x": 1} gives nothing instead of a point with y left
        // at 0.
        if (!x || !y) {
            return std::nullopt;
        }
        return Point{*x, *y};
    }
};

} // namespace

// The specialisation has to be declared before the first decode<Placement> below, since that use
// would otherwise instantiate the undefined primary template.
template <>
struct JSONDecoding<Placement> {
    static std::optional<Placement> decode(const QJsonValue& json) {
        // The comparison covers type and exact text, so a number or a differently capitalised name
        // matches neither branch.
        if (json == QJsonValue(QStringLiteral("top"))) {
            return Placement::top;
        }
        if (json == QJsonValue(QStringLiteral("submenu"))) {
            return Placement::submenu;
        }
        return std::nullopt;
    }
};

TEST(DecodeWithDefault, GivesTheDefaultForMissingNullAndWrongTypes) {
    // Apart from "missing", the keys used below are all in this object, so each expectation
    // isolates one cause for the default.
    const QJsonObject object = parseObject(R"({"text": "hi", "null": null, "number": 7, "fraction": 7.5,
        "big": 9007199254740993, "flag": true, "one": 1, "list": ["a", "b"], "mixed": ["a", 1],
        "placement": "submenu", "badPlacement": "Submenu", "point": {"x": 1, "y": 2}, "badPoint": {"x": 1}})");
    const QString fallback = QStringLiteral("default");

    EXPECT_EQ(decode<QString>(object, u"text", fallback), QStringLiteral("hi"));
    EXPECT_EQ(decode<QString>(object, u"missing", fallback), fallback);
    EXPECT_EQ(decode<QString>(object, u"null", fallback), fallback);
    EXPECT_EQ(decode<QString>(object, u"number", fallback), fallback);
    EXPECT_EQ(decode<QString>(object, u"flag", fallback), fallback);

    EXPECT_EQ(decode<int>(object, u"number", -1), 7);
    EXPECT_EQ(decode<int>(object, u"fraction", -1), -1);
    // 9007199254740993 is 2^53 + 1: too large for int, and not representable as a double, so the
    // qint64 check below also shows that the number does not pass through one.
    EXPECT_EQ(decode<int>(object, u"big", -1), -1);
    EXPECT_EQ(decode<qint64>(object, u"big", -1), 9007199254740993);
    EXPECT_EQ(decode<int>(object, u"text", -1), -1);
    EXPECT_EQ(decode<double>(object, u"fraction", 0), 7.5);

    EXPECT_EQ(decode<bool>(object, u"flag", false), true);
    // The default equals what a rejected 1 must give; a lenient reader would turn the number into
    // true.
    EXPECT_EQ(decode<bool>(object, u"one", false), false);

    EXPECT_EQ(decode<QStringList>(object, u"list", {}),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The second element is a number, so the default replaces the list as a whole and "a" is not
    // kept.
    EXPECT_EQ(decode<QStringList>(object, u"mixed", {QStringLiteral("d")}), QStringList{QStringLiteral("d")});
    EXPECT_EQ(decode<QJsonObject>(object, u"point", {}).value(QStringLiteral("y")).toInt(), 2);
    EXPECT_TRUE(decode<QJsonArray>(object, u"text", {}).isEmpty());

    EXPECT_EQ(decode<Placement>(object, u"placement", Placement::top), Placement::submenu);
    // Only the capital S differs from a known name.
    EXPECT_EQ(decode<Placement>(object, u"badPlacement", Placement::top), Placement::top);
    EXPECT_EQ(decode<Point>(object, u"point", {}), (Point{1, 2}));
    // The default {9, 9} differs from anything the partial point could produce, so a half-read x
    // would be noticed.
    EXPECT_EQ(decode<Point>(object, u"badPoint", {9, 9}), (Point{9, 9}));
}

TEST(DecodeWithDefault, ReadsPlainValueDictionariesWithTheSameRules) {
    // An empty QVariant converts to JSON null, so "nothing" behaves like a null in a JSON object.
    const QVariantMap parameters{{QStringLiteral("submenu"), QStringLiteral("Work")},
                                 {QStringLiteral("count"), qint64(3)},
                                 {QStringLiteral("flag"), true},
                                 {QStringLiteral("nothing"), QVariant()},
                                 {QStringLiteral("placement"), QStringLiteral("submenu")},
                                 {QStringLiteral("tagType"), 1}};
    EXPECT_EQ(decode<QString>(parameters, QStringLiteral("submenu"), QString()), QStringLiteral("Work"));
    // The number 3 is not turned into the text "3".
    EXPECT_EQ(decode<QString>(parameters, QStringLiteral("count"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(decode<QString>(parameters, QStringLiteral("nothing"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(decode<QString>(parameters, QStringLiteral("missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(decode<int>(parameters, QStringLiteral("count"), 0), 3);
    EXPECT_EQ(decode<bool>(parameters, QStringLiteral("count"), false), false);
    EXPECT_EQ(decode<bool>(parameters, QStringLiteral("flag"), false), true);
    EXPECT_EQ(decode<Placement>(parameters, QStringLiteral("placement"), Placement::top), Placement::submenu);
    // An enumeration is read from its name only; the number 1 is not taken as the enumerator with
    // that value, which would be submenu.
    EXPECT_EQ(decode<Placement>(parameters, QStringLiteral("tagType"), Placement::top), Placement::top);
}

TEST(JSONDecoder, DecodesAnyTopLevelValueAndTellsCorruptFromMismatch) {
    const JSONDecoder decoder;
    // The bytes C3 A9 are the UTF-8 form of é, so this checks how the input is decoded as well as
    // a string at the top.
    EXPECT_EQ(decoder.decode<QString>("\"caf\xC3\xA9\"").value(), QStringLiteral("café"));
    // Whitespace around the value is allowed.
    EXPECT_EQ(decoder.decode<int>(" 42 ").value(), 42);
    EXPECT_EQ(decoder.decode<Point>(R"({"x": 3, "y": 4})").value(), (Point{3, 4}));

    // With the added brackets, "" becomes an empty array, "1, 2" an array of two, and "1],[2"
    // becomes "[1],[2]", which has text after the first array and does not parse. The last two
    // rows are valid JSON but no int; null is a mismatch here, whereas the decode functions answer
    // it with a default.
    const struct {
        const char* json;
        JSONDecoder::DecodingError expected;
    } failures[] = {
        {"", JSONDecoder::DecodingError::dataCorrupted},
        {"{", JSONDecoder::DecodingError::dataCorrupted},
        {"1, 2", JSONDecoder::DecodingError::dataCorrupted},
        {"1],[2", JSONDecoder::DecodingError::dataCorrupted},
        {"\"text\"", JSONDecoder::DecodingError::typeMismatch},
        {"null", JSONDecoder::DecodingError::typeMismatch},
    };
    for (const auto& failure : failures) {
        const auto result = decoder.decode<int>(failure.json);
        // A success has no error to read, so the test stops before the lines below ask for one.
        ASSERT_TRUE(result.isFailure()) << failure.json;
        EXPECT_EQ(result.error().domain(), QStringLiteral("DecodingError"));
        EXPECT_EQ(result.error().code(), static_cast<int>(failure.expected)) << failure.json;
    }
}
