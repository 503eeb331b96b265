/*
 * Tests three small helpers around bytes and JSON: strict UTF-8 reading, the building of intent
 * files, and the writing of dictionaries as JSON text. The JSON tests fix the exact output as well
 * as the wording of the errors, including the path to the offending value.
 */
#include <limits>

#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

#include "Plinth/JSONExtensions/ByteExtensions.h"
#include "Plinth/JSONExtensions/IntentFile.h"
#include "Plinth/JSONExtensions/JSONSerialization.h"

TEST(Utf8String, ReadsValidUtf8AndRefusesTheRest) {
    EXPECT_EQ(utf8String(QByteArray("caf\xC3\xA9")), QStringLiteral("café"));
    // Empty input is valid and gives an empty string, not a missing value.
    EXPECT_EQ(utf8String(QByteArray()), QString());
    // 0xC3 opens a two-byte sequence whose second byte is absent here.
    EXPECT_FALSE(utf8String(QByteArray("\xC3")).has_value());
    // 0xFF occurs nowhere in UTF-8. The literal is split because "b" is a hex digit and would
    // otherwise be read as part of the escape.
    EXPECT_FALSE(utf8String(QByteArray("a\xFF"
                                       "b"))
                     .has_value());
}

TEST(IntentFile, CarriesBytesTypeAndNameWithTheDefaultName) {
    const IntentFile unnamed = intentFile(QByteArray("abc"), QStringLiteral("text/plain"));
    EXPECT_EQ(unnamed.data(), QByteArray("abc"));
    EXPECT_EQ(unnamed.contentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(unnamed.filename(), QStringLiteral("intent-data"));
    // The default name applies only when the argument is left out; an empty name passed explicitly
    // is kept.
    EXPECT_EQ(intentFile(QByteArray(), QStringLiteral("text/plain"), QString()).filename(), QString());
}

TEST(IntentFile, JsonFileWritesCompactJsonOrPassesTheErrorOn) {
    const auto file = IntentFile::jsonFile(
        {{QStringLiteral("b"), QVariantList{1, QStringLiteral("x")}}, {QStringLiteral("a"), QVariant()}},
        QStringLiteral("workflows.json"));
    ASSERT_TRUE(file.isSuccess());
    // The keys were given as b, a but come out as a, b, because QVariantMap sorts by key. The
    // invalid QVariant under "a" is written as null.
    EXPECT_EQ(file.value().data(), QByteArray(R"({"a":null,"b":[1,"x"]})"));
    EXPECT_EQ(file.value().contentType(), QStringLiteral("application/json"));
    EXPECT_EQ(file.value().filename(), QStringLiteral("workflows.json"));
    EXPECT_EQ(IntentFile::jsonFile({}).value().filename(), QStringLiteral("intent-data"));

    const auto failed = IntentFile::jsonFile({{QStringLiteral("when"), QDateTime::currentDateTimeUtc()}});
    ASSERT_TRUE(failed.isFailure());
    EXPECT_EQ(failed.error().description(),
              QStringLiteral("Invalid type in JSON write (QDateTime) at \"when\""));
}

TEST(PrettyJSONString, IndentsOrFailsForValuesJsonCannotHold) {
    const auto text =
        prettyJSONString({{QStringLiteral("name"), QStringLiteral("Quillet")},
                          {QStringLiteral("nested"), QVariantMap{{QStringLiteral("on"), true}}}});
    ASSERT_TRUE(text.isSuccess());
    EXPECT_EQ(
        text.value(),
        QStringLiteral("{\n    \"name\": \"Quillet\",\n    \"nested\": {\n        \"on\": true\n    }\n}"));

    // Each dictionary holds one value that JSON cannot carry. The expected text names the place by
    // key and zero-based index: the URL is the second list element, hence list[1].
    const struct {
        QVariantMap dictionary;
        QString description;
    } failures[] = {
        {{{QStringLiteral("ratio"), std::numeric_limits<double>::quiet_NaN()}},
         QStringLiteral("Invalid number value (nan) in JSON write at \"ratio\"")},
        {{{QStringLiteral("list"), QVariantList{1, QUrl(QStringLiteral("https://x"))}}},
         QStringLiteral("Invalid type in JSON write (QUrl) at \"list[1]\"")},
        {{{QStringLiteral("raw"), QByteArray("x")}},
         QStringLiteral("Invalid type in JSON write (QByteArray) at \"raw\"")},
    };
    for (const auto& failure : failures) {
        const auto result = prettyJSONString(failure.dictionary);
        ASSERT_TRUE(result.isFailure()) << failure.description.toStdString();
        EXPECT_EQ(result.error().description(), failure.description);
    }
}
