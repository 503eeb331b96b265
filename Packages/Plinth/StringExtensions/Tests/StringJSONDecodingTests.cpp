/*
 * Decodes one good text and two bad ones, then compares what the caller receives with what reaches
 * the log.
 */
#include <gtest/gtest.h>

#include "Platform/UnifiedLog/LogCapture.h"
#include "Plinth/StringExtensions/StringJSONDecoding.h"

TEST(DecodeJSON, SucceedsWithTheValueOrFailsWithUnableToDecodeAndLogs) {
    // Declared before the first decoding, so that the messages of the whole test can be read from
    // it.
    Platform::UnifiedLog::LogCapture capture;

    const auto list = decodeJSON<QStringList>(QStringLiteral(R"(["é", "b"])"));
    ASSERT_TRUE(list.isSuccess());
    EXPECT_EQ(list.value(), (QStringList{QStringLiteral("é"), QStringLiteral("b")}));
    // A success logs nothing, so the two lines counted below stem from the two failures.
    EXPECT_TRUE(capture.messages("StringExtensions").isEmpty());

    const auto wrongType = decodeJSON<QStringList>(QStringLiteral(R"({"a": 1})"));
    ASSERT_TRUE(wrongType.isFailure());
    EXPECT_EQ(wrongType.error(), StringError::unableToDecodeJSON);
    const auto notJson = decodeJSON<int>(QStringLiteral("{"));
    EXPECT_EQ(notJson.error(), StringError::unableToDecodeJSON);

    const QStringList lines = capture.messages("StringExtensions");
    ASSERT_EQ(lines.size(), 2);
    // The caller gets the same error for a wrong type and for broken JSON; the logged reason is
    // what tells them apart, in the order of the calls.
    EXPECT_EQ(lines[0], QStringLiteral("The JSON value is not of the expected type"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("The given data was not valid JSON: ")))
        << lines[1].toStdString();
    EXPECT_EQ(capture.entries().last().type, QtCriticalMsg);
}
