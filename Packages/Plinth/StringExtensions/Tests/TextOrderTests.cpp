/*
 * Checks the version order and the code-point order by the sign of their results. The version
 * cases are compared in both directions, because a sort needs swapped arguments to give the
 * opposite answer.
 */
#include <QString>

#include <gtest/gtest.h>

#include "Plinth/StringExtensions/TextOrder.h"

namespace {

// The comparisons promise a sign and no particular number, so results are reduced to −1, 0 or 1
// before they are compared.
int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

TEST(CompareVersions, NumericRunsCaseFoldedShorterLower) {
    // Twenty-five digits do not fit a 64-bit integer, which ends at twenty. The two numbers differ
    // in their last digit, so a conversion to floating point would call them equal.
    const QString twentyFive = QStringLiteral("1234567890123456789012345");
    const QString twentyFiveNext = QStringLiteral("1234567890123456789012346");
    // A text that ends first is lower whatever follows, so "1.0" comes before "1.0b1". In "1.0a2"
    // against "1.0b1" the letters decide before the 2 and the 1 are reached. Case folding maps one
    // character to one: "ß" (U+00DF) does not become "ss" and is compared with "s" (U+0073), which
    // puts "Straße" after "STRASSE".
    const struct {
        QString left;
        QString right;
        int expected;
    } cases[] = {
        {QStringLiteral("10"), QStringLiteral("9"), 1},
        {QStringLiteral("1.10"), QStringLiteral("1.9"), 1},
        {QStringLiteral("1.0"), QStringLiteral("1.0.1"), -1},
        {QStringLiteral("1.0"), QStringLiteral("1.0b1"), -1},
        {QStringLiteral("1.0B1"), QStringLiteral("1.0b1"), 0},
        {QStringLiteral("99"), QStringLiteral("100"), -1},
        {twentyFive, twentyFiveNext, -1},
        {twentyFive, QStringLiteral("99999999999999999999999"), 1},
        {twentyFive, twentyFive, 0},
        {QStringLiteral("1.01"), QStringLiteral("1.1"), 0},
        {QStringLiteral("1.0.1"), QStringLiteral("1.0.0"), 1},
        {QStringLiteral("1.0a2"), QStringLiteral("1.0b1"), -1},
        {QStringLiteral(""), QStringLiteral("1"), -1},
        {QStringLiteral(""), QStringLiteral(""), 0},
        {QStringLiteral("Straße"), QStringLiteral("STRASSE"), 1},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(sign(compareVersions(item.left, item.right)), item.expected)
            << item.left.toStdString() << " vs " << item.right.toStdString();
        EXPECT_EQ(sign(compareVersions(item.right, item.left)), -item.expected)
            << item.right.toStdString() << " vs " << item.left.toStdString();
    }
}

TEST(CompareCodePoints, CharactersBeyondTheBasicPlaneComeAfterTheRest) {
    // UTF-16 units would put U+1F600 (a surrogate pair) before U+FF5E.
    EXPECT_GT(compareCodePoints(QStringLiteral("\U0001F600"), QStringLiteral("\uFF5E")), 0);
    EXPECT_LT(compareCodePoints(QStringLiteral("a"), QStringLiteral("ab")), 0);
    EXPECT_EQ(compareCodePoints(QStringLiteral("ab"), QStringLiteral("ab")), 0);
    EXPECT_LT(compareCodePoints(QStringLiteral("Z"), QStringLiteral("a")), 0);
}
