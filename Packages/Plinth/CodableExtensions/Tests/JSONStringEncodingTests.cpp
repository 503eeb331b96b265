/*
 * Exercises toJSONString through both overloads, with a type that has toJson and with plain JSON
 * values. The tests cover the text itself, the formatting that persists on the shared encoder, and
 * the failure route, where the result is empty and the message can be seen only through the log
 * capture.
 */
#include <limits>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Plinth/CodableExtensions/JSONStringEncoding.h"

namespace {

struct Stats {
    int migrated = 0;
    double seconds = 0;
    QJsonObject toJson() const {
        // The keys are given out of alphabetical order on purpose: the expected text has
        // "migrated" first.
        return {{QStringLiteral("seconds"), seconds}, {QStringLiteral("migrated"), migrated}};
    }
};

} // namespace

TEST(ToJSONString, WritesSortedKeysInTheEncodersFormatting) {
    JSONEncoder encoder;
    EXPECT_EQ(toJSONString(Stats{3, 1.5}, encoder), QStringLiteral(R"({"migrated":3,"seconds":1.5})"));
    // The slash stays as it is while the quotation marks are escaped.
    EXPECT_EQ(toJSONString(QJsonValue(QStringLiteral("a/\"b\"")), encoder), QStringLiteral(R"("a/\"b\"")"));
    EXPECT_EQ(toJSONString(QJsonValue(7), encoder), QStringLiteral("7"));
    EXPECT_EQ(toJSONString(QJsonArray{true, QJsonValue::Null}, encoder), QStringLiteral("[true,null]"));
}

TEST(ToJSONString, AGivenFormattingStaysOnTheEncoderAndNoneKeepsItsOwn) {
    JSONEncoder encoder;
    const QJsonObject object{{QStringLiteral("a"), 1}};

    EXPECT_EQ(toJSONString(object, encoder, JSONEncoder::OutputFormatting::prettyPrinted),
              QStringLiteral("{\n    \"a\": 1\n}"));
    EXPECT_EQ(encoder.outputFormatting(), JSONEncoder::OutputFormatting::prettyPrinted);
    // No formatting is passed, so the indented output comes from the setting the previous call
    // left behind.
    EXPECT_EQ(toJSONString(object, encoder), QStringLiteral("{\n    \"a\": 1\n}"));

    EXPECT_EQ(toJSONString(object, encoder, JSONEncoder::OutputFormatting::compact),
              QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(encoder.outputFormatting(), JSONEncoder::OutputFormatting::compact);
    EXPECT_EQ(toJSONString(object, encoder), QStringLiteral(R"({"a":1})"));
}

TEST(ToJSONString, AValueJSONCannotHoldIsLoggedToTheUnifiedLogOnly) {
    // The capture has to exist before the failing calls, as it is what their messages are read
    // from.
    Platform::UnifiedLog::LogCapture capture;
    JSONEncoder encoder;
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The walk visits "migrated" first and accepts it, then stops at "seconds".
    EXPECT_FALSE(toJSONString(Stats{1, nan}, encoder).has_value());
    // Index 0 holds a valid number, so the path in the message must point at index 1.
    EXPECT_FALSE(toJSONString(QJsonObject{{QStringLiteral("runs"),
                                           QJsonArray{1, std::numeric_limits<double>::infinity()}}},
                              encoder)
                     .has_value());
    EXPECT_FALSE(toJSONString(QJsonValue(QJsonValue::Undefined), encoder).has_value());

    // Comparing the whole list also proves that each failure logs exactly one message, in call
    // order. The undefined value sits at the top, so its message names no place.
    EXPECT_EQ(
        capture.messages("CodableExtensions"),
        (QStringList{QStringLiteral("Error encoding to JSON: Unable to encode the non-finite number nan at "
                                    "\"seconds\" as JSON"),
                     QStringLiteral("Error encoding to JSON: Unable to encode the non-finite number inf at "
                                    "\"runs[1]\" as JSON"),
                     QStringLiteral("Error encoding to JSON: Unable to encode an undefined value as JSON")}));
    const auto entries = capture.entries();
    // Guards the front() calls below, which need a non-empty list.
    ASSERT_EQ(entries.size(), 3);
    // The unified log's Error level arrives as Qt's critical message type.
    EXPECT_EQ(entries.front().type, QtCriticalMsg);
    EXPECT_EQ(entries.front().category, Platform::UnifiedLog::categoryName("CodableExtensions"));
}
