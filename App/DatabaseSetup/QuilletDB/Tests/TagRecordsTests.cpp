/*
 * Checks tags as values: when one counts as global, which key and application name it gives, and
 * how equality and hashing separate tags, then how a joined row is decoded from SQL. The tag tests
 * build values through one helper, so target and submenu vary while the rest stays fixed. The name
 * test replaces the shared application catalogue, and the joined test opens a database file under
 * the temporary home.
 */
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Database/DatabaseQueue.h"
#include "Database/RowDecodingError.h"
#include "DatabaseSetup/QuilletDB/JoinedTaggedWorkflow.h"
#include "DatabaseSetup/QuilletDB/WorkflowTag.h"
#include "Intents/InstalledAppCatalogue.h"
#include "TestSupport/TemporaryHome.h"

namespace {

WorkflowTag tag(std::optional<QString> target, std::optional<QString> submenu) {
    // One fixed time keeps two calls with the same arguments equal, which the duplicate insert in
    // the hashing test relies on.
    const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    return WorkflowTag{7, QStringLiteral("WF"), 3, std::move(target), std::move(submenu), time, time};
}

} // namespace

TEST(WorkflowTag, GlobalnessAndCompositeKey) {
    // An empty target is global but has its own key: "global" replaces only an absent target, so
    // the empty text gives "WF::". Three spaces are not trimmed and count as a target.
    const struct {
        std::optional<QString> target;
        std::optional<QString> submenu;
        bool isGlobal;
        QString compositeKey;
    } cases[] = {
        {std::nullopt, std::nullopt, true, QStringLiteral("WF:global:")},
        {QString(), std::nullopt, true, QStringLiteral("WF::")},
        {QStringLiteral("   "), std::nullopt, false, QStringLiteral("WF:   :")},
        {QStringLiteral("org.gnome.texteditor"), QStringLiteral("Tools"), false,
         QStringLiteral("WF:org.gnome.texteditor:Tools")},
        {std::nullopt, QString(), true, QStringLiteral("WF:global:")},
    };
    for (const auto& testCase : cases) {
        const WorkflowTag value = tag(testCase.target, testCase.submenu);
        EXPECT_EQ(value.isGlobal(), testCase.isGlobal) << testCase.compositeKey.toStdString();
        EXPECT_EQ(value.compositeKey(), testCase.compositeKey);
    }
}

TEST(WorkflowTag, TargetAppNameIsTheInstalledApplicationsNameOrGlobal) {
    const auto listed = [] {
        return QList<InstalledApp>{
            InstalledApp(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"))};
    };
    // Must come before the first targetAppName() call, which looks names up in the current
    // installed applications.
    InstalledAppCatalogue::setShared(
        std::make_shared<InstalledAppCatalogue>(listed, [] { return QList<InstalledApp>(); }));
    const QString global = QStringLiteral("Global (All Apps)");
    // The blank check trims but the lookup does not, so the identifier with a leading space
    // matches nothing and gives the global name.
    const struct {
        std::optional<QString> target;
        QString name;
    } cases[] = {
        {std::nullopt, global},
        {QString(), global},
        {QStringLiteral(" \n "), global},
        {QStringLiteral("org.gnome.texteditor"), QStringLiteral("Text Editor")},
        {QStringLiteral("ORG.GNOME.TextEditor"), QStringLiteral("Text Editor")},
        {QStringLiteral(" org.gnome.texteditor"), global},
        {QStringLiteral("org.gone.app"), global},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(tag(testCase.target, std::nullopt).targetAppName(), testCase.name)
            << testCase.target.value_or(QStringLiteral("<none>")).toStdString();
    }
    // Keeps the one-application list from reaching later tests.
    InstalledAppCatalogue::setShared(nullptr);
}

TEST(WorkflowTag, EqualityAndHashingTakeEveryFieldAndTellNoneFromEmpty) {
    QSet<WorkflowTag> tags;
    tags.insert(tag(std::nullopt, std::nullopt));
    tags.insert(tag(std::nullopt, std::nullopt));
    tags.insert(tag(QString(), std::nullopt));
    tags.insert(tag(std::nullopt, QString()));
    WorkflowTag later = tag(std::nullopt, std::nullopt);
    later.updatedAt = later.updatedAt.addMSecs(1);
    tags.insert(later);
    WorkflowTag unstored = tag(std::nullopt, std::nullopt);
    unstored.id.reset();
    tags.insert(unstored);
    // Six inserts leave five: the second repeats the first, and the others differ by an empty
    // target, an empty submenu, one millisecond or a missing id.
    EXPECT_EQ(tags.size(), 5);
    EXPECT_NE(tag(QString(), std::nullopt), tag(std::nullopt, std::nullopt));
}

TEST(JoinedTaggedWorkflow, ReadsJoinedRowsAndRefusesANullTitle) {
    auto queue = DatabaseQueue::open(TestSupport::currentHome().path() + QStringLiteral("/joined.sqlite"));
    // %1 takes an SQL expression, so a text title brings its own quotes while NULL goes in bare.
    // Only created_at has milliseconds, so both time formats are read.
    const QString select = QStringLiteral(
        "SELECT 5 AS id, 'WF' AS workflow_id, 3 AS workflow_pk, NULL AS target_bundle_id, 'Tools' AS "
        "submenu, "
        "%1 AS title, '2024-01-02 03:04:05.006' AS created_at, '2024-01-02 03:04:05' AS updated_at");
    const auto joined = queue->read([&](DatabaseConnection& db) {
        return db.fetchAll<JoinedTaggedWorkflow>(select.arg(QStringLiteral("'Resize'")));
    });
    // Ends the test on a wrong count, before joined[0] is read.
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0],
              (JoinedTaggedWorkflow{5, QStringLiteral("WF"), 3, std::nullopt, QStringLiteral("Tools"),
                                    QStringLiteral("Resize"),
                                    QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), QTimeZone::utc()),
                                    QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc())}));
    EXPECT_EQ(qHash(joined[0]), qHash(JoinedTaggedWorkflow(joined[0])));

    EXPECT_THROW(queue->read([&](DatabaseConnection& db) {
        return db.fetchAll<JoinedTaggedWorkflow>(select.arg(QStringLiteral("NULL")));
    }),
                 RowDecodingError);
}
