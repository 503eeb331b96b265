/*
 * Checks that the wrappers restore their rule after each way of writing: construction, assignment,
 * the setter and a change in place. The Sorted tests use small records with a title and a rank and
 * compare only the resulting order of titles, while the text wrappers are compared by their stored
 * value. Hashing and equality are covered too, because sets rely on both agreeing.
 */
#include <QSet>

#include <gtest/gtest.h>

#include "Plinth/PropertyWrappers/Lowercased.h"
#include "Plinth/PropertyWrappers/Sorted.h"
#include "Plinth/PropertyWrappers/Trimmed.h"

namespace {

struct Workflow {
    QString title;
    int rank = 0;
    bool operator==(const Workflow&) const = default;
};

QStringList titles(const QList<Workflow>& workflows) {
    QStringList result;
    for (const Workflow& workflow : workflows) {
        result.append(workflow.title);
    }
    return result;
}

// Empty parts are skipped, so an empty argument gives an empty list and not a list with one empty
// title.
QStringList split(const char* titles) {
    return QString::fromLatin1(titles).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(Sorted, SortsStablyOnCreationAndEveryAssignment) {
    // a1 and a2 share rank 1 with b given between them, so the expected order shows both the
    // sorting and the stability.
    Sorted<Workflow, int> ascending({{QStringLiteral("c"), 3},
                                     {QStringLiteral("a1"), 1},
                                     {QStringLiteral("b"), 2},
                                     {QStringLiteral("a2"), 1}},
                                    &Workflow::rank, SortDirection::ascending);
    EXPECT_EQ(titles(ascending.wrappedValue()), split("a1 a2 b c"));

    // Assigning a list replaces only the elements; the key and the direction from construction
    // still apply. y and z tie at 5 and stay as given, behind x with 0.
    ascending = {{QStringLiteral("y"), 5}, {QStringLiteral("x"), 0}, {QStringLiteral("z"), 5}};
    EXPECT_EQ(titles(ascending.wrappedValue()), split("x y z"));

    Sorted<Workflow, QString> byTitle({}, &Workflow::title, SortDirection::descending);
    // All ranks are equal, so only the title key can produce the expected order.
    byTitle.setWrappedValue({{QStringLiteral("a"), 0}, {QStringLiteral("c"), 0}, {QStringLiteral("b"), 0}});
    EXPECT_EQ(titles(byTitle.wrappedValue()), split("c b a"));
}

TEST(Sorted, InPlaceChangesAreSortedOnceComplete) {
    Sorted<Workflow, int> descending(
        {{QStringLiteral("low"), 1}, {QStringLiteral("high"), 9}, {QStringLiteral("mid1"), 5}},
        &Workflow::rank, SortDirection::descending);
    EXPECT_EQ(titles(descending.wrappedValue()), split("high mid1 low"));

    // Appended in the middle of the key range, behind its equal.
    descending.modify([](QList<Workflow>& list) { list.append({QStringLiteral("mid2"), 5}); });
    EXPECT_EQ(titles(descending.wrappedValue()), split("high mid1 mid2 low"));

    // Editing a key moves the element; the rest keep their relative order.
    descending.modify([](QList<Workflow>& list) { list[0].rank = 0; });
    // The list was high 9, mid1 5, mid2 5, low 1. With the first rank set to 0 the keys sort to 5,
    // 5, 1, 0, which puts high behind low.
    EXPECT_EQ(titles(descending.wrappedValue()), split("mid1 mid2 low high"));

    descending.modify([](QList<Workflow>& list) { list.removeFirst(); });
    EXPECT_EQ(titles(descending.wrappedValue()), split("mid2 low high"));
}

TEST(Lowercased, NormalisesOnEveryWrite) {
    Lowercased value(QStringLiteral("MiXeD Case"));
    EXPECT_EQ(value.wrappedValue(), QStringLiteral("mixed case"));

    value = QStringLiteral("ÄÖÜ ÉTÉ");
    EXPECT_EQ(value.wrappedValue(), QStringLiteral("äöü été"));

    value.modify([](QString& text) { text.append(QStringLiteral("-ORG.Example")); });
    EXPECT_EQ(value.wrappedValue(), QStringLiteral("äöü été-org.example"));

    value.setWrappedValue(QStringLiteral("already lower"));
    EXPECT_EQ(value.wrappedValue(), QStringLiteral("already lower"));

    EXPECT_EQ(Lowercased(QStringLiteral("ABC")), Lowercased(QStringLiteral("abc")));
    // The same seed on both sides shows that the wrapper's hash is that of its stored text, with
    // the seed passed on.
    EXPECT_EQ(qHash(Lowercased(QStringLiteral("ABC")), 3), qHash(QStringLiteral("abc"), 3));
    EXPECT_EQ(Lowercased().wrappedValue(), QString());
}

TEST(Trimmed, NormalisesOnEveryWrite) {
    Trimmed value(QStringLiteral("  inner  spaces stay \n"));
    EXPECT_EQ(value.wrappedValue(), QStringLiteral("inner  spaces stay"));

    value = QStringLiteral(" \n\t \r\n ");
    EXPECT_EQ(value.wrappedValue(), QString());

    // The no-break space and the paragraph separator count as white space as well, so both ends
    // are trimmed.
    value.modify([](QString& text) { text = QStringLiteral("\u00A0tag\u2029"); });
    EXPECT_EQ(value.wrappedValue(), QStringLiteral("tag"));

    // The space before the added word is now inside the text and stays; only the one behind it is
    // removed.
    value.modify([](QString& text) { text.append(QStringLiteral(" more ")); });
    EXPECT_EQ(value.wrappedValue(), QStringLiteral("tag more"));

    // Both texts are stored as "a", so they hash and compare equal and the set keeps one.
    EXPECT_EQ((QSet<Trimmed>{Trimmed(QStringLiteral(" a")), Trimmed(QStringLiteral("a "))}).size(), 1);
}
