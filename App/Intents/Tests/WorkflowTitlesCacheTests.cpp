/*
 * Checks that a cached list of titles is found only with the type, application and change count it
 * was stored under, and that each type holds a single entry. The tests call the cache directly and
 * pass the change counts as plain numbers, so no tag database is needed.
 */
#include <gtest/gtest.h>

#include "Intents/WorkflowTitlesCache.h"

namespace {

const QString editor = QStringLiteral("org.example.editor");
const QString viewer = QStringLiteral("org.example.viewer");

} // namespace

TEST(WorkflowTitlesCache, FindsAnEntryOnlyUnderTheChangeCountAndApplicationItWasStoredWith) {
    WorkflowTitlesCache cache;
    const QStringList tagged{QStringLiteral("Bake"), QStringLiteral("Zip")};
    const QStringList active{QStringLiteral("Resize")};
    // The tagged list is stored under an empty application, and its lookups below pass an empty
    // one as well.
    cache.store(WorkflowListType::tagged, QString(), 7, tagged);
    cache.store(WorkflowListType::active, editor, 7, active);
    const struct {
        WorkflowListType type;
        QString application;
        quint64 changes;
        std::optional<QStringList> found;
    } rows[] = {
        {WorkflowListType::tagged, QString(), 7, tagged},
        {WorkflowListType::active, editor, 7, active},
        // A change of the tags or the library since.
        {WorkflowListType::tagged, QString(), 8, std::nullopt},
        {WorkflowListType::active, editor, 8, std::nullopt},
        // Another application in front.
        {WorkflowListType::active, viewer, 7, std::nullopt},
        // Nothing stored for the type.
        {WorkflowListType::global, QString(), 7, std::nullopt},
    };
    for (const auto& row : rows) {
        // The message names the row, since a failure inside the loop would otherwise not tell
        // which one it was.
        EXPECT_EQ(cache.find(row.type, row.application, row.changes), row.found)
            << IntentEnumeration<WorkflowListType>::rawValue(row.type).toStdString() << " "
            << row.application.toStdString() << " " << row.changes;
    }
}

TEST(WorkflowTitlesCache, AStoreReplacesWhatTheTypeHeld) {
    WorkflowTitlesCache cache;
    cache.store(WorkflowListType::active, editor, 1, {QStringLiteral("Resize")});
    cache.store(WorkflowListType::active, viewer, 2, {QStringLiteral("Zip")});
    // The second store differs in application and change count, yet it still removes the first
    // entry, because only the type is the key.
    EXPECT_EQ(cache.find(WorkflowListType::active, editor, 1), std::nullopt);
    EXPECT_EQ(cache.find(WorkflowListType::active, viewer, 2), QStringList{QStringLiteral("Zip")});
}
