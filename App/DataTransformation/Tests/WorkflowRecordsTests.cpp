/*
 * Checks the two value types that carry workflows: how a record is built from database columns,
 * what makes two records equal, and how a tagged workflow forms its title and compares. Records
 * are made through fromColumns with the key, the action bytes, the date in seconds, the title and
 * the workflow ID, in that order.
 */
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "DataTransformation/CompositeWorkflowRecord.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "Platform/PropertyList/PropertyList.h"

// Seconds count from the start of 2001 in UTC. 86400.5 is one day and half a second, so the
// fraction must survive as 500 milliseconds. Empty bytes give a record without actions.
TEST(CompositeWorkflowRecord, ReadsTheModificationDateFromTheReferenceDate) {
    const auto start =
        CompositeWorkflowRecord::fromColumns(1, QByteArray(), 0, QStringLiteral("T"), QStringLiteral("W"));
    EXPECT_EQ(start.modifiedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    const auto later = CompositeWorkflowRecord::fromColumns(1, QByteArray(), 86400.5, QStringLiteral("T"),
                                                            QStringLiteral("W"));
    EXPECT_EQ(later.modifiedAt, QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), QTimeZone::utc()));
    EXPECT_TRUE(later.workflowActions.isEmpty());
    EXPECT_FALSE(later.isTagged);
    EXPECT_EQ(later.title, QStringLiteral("T"));
}

// The second identifier differs from the first in letter case alone and must not count as a
// tagger.
TEST(CompositeWorkflowRecord, TaggerIdentifierMatchesExactly) {
    const auto listWith = [](const QString& identifier) {
        return *Platform::PropertyList::serialize(
            QVariantList{QVariantMap{{QStringLiteral("WFWorkflowActionIdentifier"), identifier},
                                     {QStringLiteral("WFWorkflowActionParameters"), QVariantMap{}}}},
            Platform::PropertyList::Format::Binary);
    };
    EXPECT_TRUE(CompositeWorkflowRecord::fromColumns(
                    1, listWith(QStringLiteral("co.ferrowin.Quillet.Kelto_Release_Tagger")), 0, {}, {})
                    .isTagged);
    EXPECT_FALSE(CompositeWorkflowRecord::fromColumns(
                     1, listWith(QStringLiteral("co.ferrowin.quillet.kelto_release_tagger")), 0, {}, {})
                     .isTagged);
}

// Date, title and workflow ID all differ between the first two records, yet they are equal because
// key 4 and the bytes "a" agree. Other bytes under the same key make a different record.
TEST(CompositeWorkflowRecord, IdentityIsTheKeyAndTheDataHash) {
    const auto first = CompositeWorkflowRecord::fromColumns(4, QByteArray("a"), 0, QStringLiteral("One"),
                                                            QStringLiteral("W"));
    const auto renamed = CompositeWorkflowRecord::fromColumns(4, QByteArray("a"), 9, QStringLiteral("Two"),
                                                              QStringLiteral("X"));
    const auto changed = CompositeWorkflowRecord::fromColumns(4, QByteArray("b"), 0, QStringLiteral("One"),
                                                              QStringLiteral("W"));
    EXPECT_EQ(first, renamed);
    EXPECT_NE(first, changed);
    EXPECT_TRUE(first.identity().startsWith(QStringLiteral("4-")));
}

// Covers three submenus that show the bare title or compare apart: absent, blank and empty.
TEST(TaggedWorkflow, FullTitleAndEquality) {
    const TaggedWorkflow base{1, QStringLiteral("W"), QStringLiteral("Resize"), QString(), std::nullopt};
    TaggedWorkflow inTools = base;
    inTools.submenu = QStringLiteral("Tools");
    TaggedWorkflow blank = base;
    blank.submenu = QStringLiteral("   ");
    TaggedWorkflow empty = base;
    // A null text inside the optional is still a present submenu, so this differs from the absent
    // one in base although both would show the same title.
    empty.submenu = QString();
    TaggedWorkflow renamed = base;
    renamed.title = QStringLiteral("Other");

    EXPECT_EQ(base.fullTitle(), QStringLiteral("Resize"));
    EXPECT_EQ(inTools.fullTitle(), QStringLiteral("Tools \u226B Resize"));
    EXPECT_EQ(blank.fullTitle(), QStringLiteral("Resize"));
    EXPECT_NE(base, renamed);
    EXPECT_NE(base, empty);
    // The repeated base is dropped by the set, which needs qHash and equality to agree.
    EXPECT_EQ(QSet<TaggedWorkflow>({base, base, inTools}).size(), 2);
}
