/*
 * Checks the list, line and clamping helpers against small literal inputs, including empty ones.
 * The table-driven tests stream the failing input into the message, because the assertion line is
 * the same for each row.
 */
#include <gtest/gtest.h>

#include "Plinth/CodableExtensions/Clamping.h"
#include "Plinth/CodableExtensions/CollectionExtensions.h"

namespace {

// Equal by identifier only, so tests can tell which instance a helper handed back.
struct Tagged {
    // Two instances with the same id but different titles compare equal, so the tests must look at
    // the title to see which one came back.
    int id;
    QString title;
    bool operator==(const Tagged& other) const { return id == other.id; }
};

} // namespace

TEST(Uniqued, KeepsTheFirstOccurrenceOfEachElementInOrder) {
    // The second 3 is dropped and the first keeps its place, so the result is neither sorted nor
    // taken from the last occurrences.
    EXPECT_EQ(uniqued(QList<int>{3, 1, 3, 2, 1}), (QList<int>{3, 1, 2}));
    EXPECT_EQ(uniqued(QList<int>{}), QList<int>{});
    EXPECT_EQ(uniqued(QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(SplitIntoLines, CutsAfterEveryLineFeed) {
    // The pieces are treated as one continuous text: "ab" and "c\nd" give "abc\n" and "d", so the
    // border between two inputs is no line break. A null string adds no line.
    const struct {
        QStringList input;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("a\n\nb")}, {QStringLiteral("a\n"), QStringLiteral("\nb")}},
        {{QStringLiteral("a\nb\n")}, {QStringLiteral("a\n"), QStringLiteral("b\n")}},
        {{QStringLiteral("ab"), QStringLiteral("c\nd")}, {QStringLiteral("abc\n"), QStringLiteral("d")}},
        {{QStringLiteral("\n")}, {QStringLiteral("\n")}},
        {{}, {}},
        {{QString()}, {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(splitIntoLines(testCase.input), testCase.expected)
            << testCase.input.join(u'|').toStdString();
    }
}

TEST(JoinedAsLines, PutsOneLineFeedBetweenNeighbours) {
    // The empty middle element still counts as a line, hence two line feeds in a row, and none
    // follows the last element.
    EXPECT_EQ(joinedAsLines({QStringLiteral("a"), QString(), QStringLiteral("b")}), QStringLiteral("a\n\nb"));
    EXPECT_EQ(joinedAsLines({}), QString());
}

TEST(ListHelpers, ElementsFromReferenceAndContainment) {
    const QList<Tagged> reference{{1, QStringLiteral("current one")}, {2, QStringLiteral("current two")}};
    const QList<Tagged> result =
        elements(reference, QList<Tagged>{{2, QStringLiteral("old")}, {3, QStringLiteral("new")}});
    // Stops the test here on a wrong size, since the indexing below needs two elements.
    ASSERT_EQ(result.size(), 2);
    // For id 2 the reference's instance replaces the one passed in; id 3 is not in the reference
    // and keeps its own.
    EXPECT_EQ(result[0].title, QStringLiteral("current two"));
    EXPECT_EQ(result[1].title, QStringLiteral("new"));

    EXPECT_TRUE(isContained(QList<int>{2, 1}, QList<int>{1, 2, 3}));
    EXPECT_FALSE(isContained(QList<int>{1, 4}, QList<int>{1, 2, 3}));
    EXPECT_TRUE(isContained(QList<int>{}, QList<int>{}));
    // The list counts as not empty because of its size; the element's value 0 plays no part.
    EXPECT_TRUE(isNotEmpty(QList<int>{0}));
    EXPECT_FALSE(isNotEmpty(QList<int>{}));
}

TEST(Clamped, LimitsToTheClosedRange) {
    // The last row has crossed bounds, 5 above 1, and expects the upper one.
    const struct {
        int value, lower, upper, expected;
    } cases[] = {{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 0, 0}, {3, 5, 1, 1}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(clamped(testCase.value, testCase.lower, testCase.upper), testCase.expected)
            << testCase.value;
    }
}
