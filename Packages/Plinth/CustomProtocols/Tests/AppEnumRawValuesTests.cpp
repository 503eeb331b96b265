/*
 * Runs both raw-text parsers over tables of inputs and expected numbers. Refused text reads as 0,
 * so a failing row also prints its raw text to tell it from the others.
 */
#include <cmath>
#include <limits>

#include <QString>

#include <gtest/gtest.h>

#include "Plinth/CustomProtocols/AppEnumRawValues.h"

// The limits are paired with the values one past them: 9223372036854775807 is read in full, while
// 9223372036854775808 gives 0 rather than a wrapped or clamped number.
TEST(IntAppEnum, ReadsSignedDecimalIntegersAndGivesZeroOtherwise) {
    const struct {
        const char16_t* raw;
        qint64 expected;
    } cases[] = {
        {u"+12", 12},
        {u"-7", -7},
        {u"0042", 42},
        {u"9223372036854775807", std::numeric_limits<qint64>::max()},
        {u"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {u" +12", 0},
        {u"12 ", 0},
        {u"-", 0},
        {u"+", 0},
        {u"", 0},
        {u"+-1", 0},
        {u"1.5", 0},
        {u"٣", 0}, // a digit, but not an ASCII one
        {u"9223372036854775808", 0},
        {u"-9223372036854775809", 0},
        {u"99999999999999999999", 0},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(IntAppEnum::intValue(QStringView(testCase.raw)), testCase.expected)
            << QString::fromUtf16(testCase.raw).toStdString();
    }
}

// "1,5" and "1.5x" start with a number but still give 0, since a partial match is not enough.
// "0x1p3" is hexadecimal: 1 times 2 to the power 3, so 8.
TEST(DoubleAppEnum, ReadsWholeNumbersInTheCLocaleAndGivesZeroOtherwise) {
    const struct {
        const char16_t* raw;
        double expected;
    } cases[] = {
        {u"1.5", 1.5}, {u"-2", -2}, {u"+3e2", 300}, {u"0x1p3", 8}, {u"", 0},     {u" 1", 0},
        {u"\n1", 0},   {u"1 ", 0},  {u"1,5", 0},    {u"abc", 0},   {u"1.5x", 0},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DoubleAppEnum::doubleValue(QStringView(testCase.raw)), testCase.expected)
            << QString::fromUtf16(testCase.raw).toStdString();
    }
    // Infinity and NaN count as numbers, not as refused text. NaN never equals itself, so a table
    // row compared with EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isinf(DoubleAppEnum::doubleValue(u"inf")));
    EXPECT_TRUE(std::isnan(DoubleAppEnum::doubleValue(u"nan")));
}
