/*
 * Checks library files by writing them and reading them back through SQL, not through the
 * builder's own rows. The first group drives ShortcutsLibraryBuilder directly and writes into the
 * running test's temporary home. The second runs the make-sample-library tool as a separate
 * process, found through QUILLET_BUILD_DIR, and inspects the file it leaves. Both read through
 * storedWorkflows(), which yields workflows in primary key order.
 */
#include <algorithm>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include "Database/DatabaseQueue.h"
#include "Platform/Workspace/DesktopCommandLine.h"
#include "Platform/Workspace/DesktopEntry.h"
#include "TestSupport/RealWorkflows.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "TestSupport/TemporaryHome.h"

using namespace TestSupport;

namespace {

// One workflow as the file holds it, with NULL columns kept as absent values so that tests can
// tell them from empty ones.
struct StoredWorkflow {
    qint64 primaryKey;
    std::optional<QString> name;
    QString workflowID;
    double modificationDate;
    // Read from the workflow's own ZACTIONS column, while data is found through the actions row's
    // ZSHORTCUT column, so the two fields check the link from both ends.
    std::optional<qint64> actionsLink;
    std::optional<QByteArray> data;

    static StoredWorkflow fromRow(const DatabaseRow& row) {
        std::optional<QByteArray> data;
        // ZDATA is NULL when the join found no actions row, and that must stay distinct from an
        // actions row holding zero bytes.
        if (!row.value("ZDATA").isNull()) {
            data = row.blob("ZDATA");
        }
        // Aggregate initialization goes by position, so these values must follow the order in
        // which the fields are declared.
        return {row.integer("Z_PK"),           row.optionalText("ZNAME"),       row.text("ZWORKFLOWID"),
                row.real("ZMODIFICATIONDATE"), row.optionalInteger("ZACTIONS"), data};
    }
};

// Opened read-only so that a check cannot change the rows it is checking.
std::shared_ptr<DatabaseQueue> openReadOnly(const QString& path) {
    DatabaseConfiguration configuration;
    configuration.readOnly = true;
    return DatabaseQueue::open(path, configuration);
}

std::vector<StoredWorkflow> storedWorkflows(const QString& path) {
    return openReadOnly(path)->read([](DatabaseConnection& db) {
        // The left join keeps workflows that have no actions row; an inner join would drop them
        // silently. Ordering by primary key lets tests pair results with the order of insertion by
        // index.
        return db.fetchAll<StoredWorkflow>(QStringLiteral(
            "SELECT ZSHORTCUT.*, ZSHORTCUTACTIONS.ZDATA FROM ZSHORTCUT LEFT JOIN ZSHORTCUTACTIONS "
            "ON ZSHORTCUTACTIONS.ZSHORTCUT = ZSHORTCUT.Z_PK ORDER BY ZSHORTCUT.Z_PK"));
    });
}

QString libraryPath() {
    return ShortcutsLibraryBuilder::libraryPath(currentHome().home());
}

// A file that cannot be opened is reported as a failure here, but the function still returns the
// hash of whatever was read.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The stored rows are compared with the fixture collection index by index, which works because
// addRealWorkflows() adds them in collection order and the query sorts by key.
TEST(ShortcutsLibraryBuilder, RealWorkflowsAreStoredByteForByteAndDecode) {
    ShortcutsLibraryBuilder builder;
    builder.addRealWorkflows();
    builder.write(libraryPath());

    const QList<RealWorkflows::Entry> entries = RealWorkflows::entries();
    const auto stored = storedWorkflows(libraryPath());
    // This has to stop the test on a mismatch, since the loop below indexes both lists with the
    // same index.
    ASSERT_EQ(stored.size(), static_cast<size_t>(entries.size()));
    // Without a lower bound, an empty collection would skip the loop and let the test pass with
    // nothing checked.
    ASSERT_GT(entries.size(), 100);
    QSet<QString> workflowIDs;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const RealWorkflows::Entry& entry = entries[index];
        const StoredWorkflow& workflow = stored[static_cast<size_t>(index)];
        EXPECT_EQ(workflow.name, entry.title);
        EXPECT_EQ(workflow.data, RealWorkflows::actionData(entry)) << entry.file.toStdString();
        workflowIDs.insert(workflow.workflowID);

        const QVariantList actions = ShortcutsActions::decode(*workflow.data);
        EXPECT_EQ(actions.size(), entry.actionCount) << entry.file.toStdString();
        QSet<QString> identifiers;
        for (const QVariant& action : actions) {
            identifiers.insert(action.toMap().value(QStringLiteral("WFWorkflowActionIdentifier")).toString());
        }
        // Sets ignore repeats and order: a workflow using one action three times contributes one
        // identifier. The size check above covers the repeats.
        EXPECT_EQ(identifiers, QSet<QString>(entry.actionIdentifiers.begin(), entry.actionIdentifiers.end()));
        EXPECT_FALSE(identifiers.contains(ShortcutsActions::taggerActionIdentifier()));
    }
    // Two workflows sharing an identifier would collapse into one set entry and make this count
    // too small.
    EXPECT_EQ(workflowIDs.size(), entries.size());
}

TEST(ShortcutsLibraryBuilder, TaggerActionsKeepOnlyTheParametersGiven) {
    using namespace ShortcutsActions;
    const QVariantMap app = appTaggerAction(QStringLiteral("Text Editor"),
                                            QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Tools"));
    // Only the second of the five optional parameters is given, so the decoded action should hold
    // an app title and nothing else.
    const QVariantMap partial =
        taggerAction({std::nullopt, QStringLiteral("Files"), std::nullopt, std::nullopt, std::nullopt});
    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("Tagged"),
                        {action(QStringLiteral("is.workflow.actions.comment")), app, partial});
    builder.write(libraryPath());

    const QVariantList actions = decode(*storedWorkflows(libraryPath()).at(0).data);
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[1].toMap().value(QStringLiteral("WFWorkflowActionIdentifier")),
              QStringLiteral("co.ferrowin.Quillet.Kelto_Release_Tagger"));
    const QVariantMap parameters =
        actions[1].toMap().value(QStringLiteral("WFWorkflowActionParameters")).toMap();
    const QVariantMap installedApp{
        {QStringLiteral("title"), QVariantMap{{QStringLiteral("key"), QStringLiteral("Text Editor")}}},
        {QStringLiteral("identifier"), QStringLiteral("org.gnome.TextEditor")}};
    // Comparing whole maps also fails on an extra key, which checking the four values one at a
    // time would miss.
    EXPECT_EQ(parameters, (QVariantMap{{QStringLiteral("tagType"), QStringLiteral("app")},
                                       {QStringLiteral("installedApp"), installedApp},
                                       {QStringLiteral("placement"), QStringLiteral("submenu")},
                                       {QStringLiteral("submenu"), QStringLiteral("Tools")}}));
    // The nested map must lack "identifier" as well, showing that an absent value is left out at
    // the inner level too.
    EXPECT_EQ(actions[2].toMap().value(QStringLiteral("WFWorkflowActionParameters")).toMap(),
              (QVariantMap{{QStringLiteral("installedApp"),
                            QVariantMap{{QStringLiteral("title"),
                                         QVariantMap{{QStringLiteral("key"), QStringLiteral("Files")}}}}}}));
}

// Keys 7 and 9 leave a gap on purpose: rows must keep the keys given and not be renumbered from 1.
TEST(ShortcutsLibraryBuilder, RowsAsGivenIncludingNullTitleAndNoActions) {
    ShortcutsLibraryBuilder builder;
    builder.addRow({7, std::nullopt, QStringLiteral("NO-NAME"), 0.0, QByteArray("not a plist")});
    builder.addRow({9, QStringLiteral("Bare"), QStringLiteral("BARE"), 86400.5, std::nullopt});
    // Key 9 is already taken. The later size check of 2 also shows that the rejected row was not
    // kept.
    EXPECT_THROW(builder.addRow({9, QStringLiteral("Again"), QStringLiteral("X"), 0, std::nullopt}),
                 std::invalid_argument);
    builder.write(libraryPath());

    const auto stored = storedWorkflows(libraryPath());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].primaryKey, 7);
    EXPECT_EQ(stored[0].name, std::nullopt);
    // These bytes are no property list, so getting them back shows that action data is stored
    // without being parsed.
    EXPECT_EQ(stored[0].data, QByteArray("not a plist"));
    EXPECT_TRUE(stored[0].actionsLink.has_value());
    EXPECT_EQ(stored[1].name, QStringLiteral("Bare"));
    // 86400.5 is one day and half a second after the reference date, so a column rounding to whole
    // seconds would fail.
    EXPECT_DOUBLE_EQ(stored[1].modificationDate, 86400.5);
    EXPECT_EQ(stored[1].actionsLink, std::nullopt);
    EXPECT_EQ(stored[1].data, std::nullopt);
}

TEST(ShortcutsLibraryBuilder, WritesTheChosenJournalMode) {
    const struct {
        ShortcutsLibraryBuilder::JournalMode mode;
        QString expected;
    } cases[] = {{ShortcutsLibraryBuilder::JournalMode::Rollback, QStringLiteral("delete")},
                 {ShortcutsLibraryBuilder::JournalMode::WriteAhead, QStringLiteral("wal")}};
    // Both rounds write to the same path, so the second must replace the rollback file with a WAL
    // one. One workflow after each round shows that nothing was carried over.
    for (const auto& testCase : cases) {
        ShortcutsLibraryBuilder builder;
        builder.addWorkflow(QStringLiteral("One"), {});
        builder.write(libraryPath(), testCase.mode);
        const auto mode = openReadOnly(libraryPath())->read([](DatabaseConnection& db) {
            return db.fetchOne(QStringLiteral("PRAGMA journal_mode"), {},
                               [](const DatabaseRow& row) { return row.text("journal_mode"); });
        });
        EXPECT_EQ(mode, testCase.expected);
        EXPECT_EQ(storedWorkflows(libraryPath()).size(), 1u);
    }
}

namespace {

// The sample library a user writes into a home folder; the tool's exit status.
int makeSampleLibrary(const QString& home, const QStringList& options = {}) {
    QProcess process;
    process.start(qEnvironmentVariable("QUILLET_BUILD_DIR") + QStringLiteral("/tools/make-sample-library"),
                  QStringList{QStringLiteral("--home"), home} + options);
    EXPECT_TRUE(process.waitForFinished(60000));
    return process.exitCode();
}

// The value following an option in an argument list; empty when the option is not there.
QString optionValue(const QStringList& arguments, const QString& option) {
    const qsizetype at = arguments.indexOf(option);
    return at < 0 ? QString() : arguments.value(at + 1);
}

// True as soon as one action carries the Tagger identifier, wherever it stands in the workflow.
bool holdsTaggerAction(const StoredWorkflow& workflow) {
    const QVariantList actions = ShortcutsActions::decode(workflow.data.value_or(QByteArray()));
    return std::any_of(actions.cbegin(), actions.cend(), [](const QVariant& action) {
        return action.toMap().value(QStringLiteral("WFWorkflowActionIdentifier")) ==
               ShortcutsActions::taggerActionIdentifier();
    });
}

} // namespace

TEST(MakeSampleLibrary, WritesATaggedLibraryAndNeverReplacesOneUnasked) {
    // A sibling of the test's own home, so the library can only land here if the tool honours
    // --home over $HOME.
    const QString home = currentHome().path() + QStringLiteral("/someone");
    const auto run = [&](const QStringList& extra) { return makeSampleLibrary(home, extra); };

    ASSERT_EQ(run({QStringLiteral("--wal")}), 0);
    const QString path = ShortcutsLibraryBuilder::libraryPath(home);
    const auto stored = storedWorkflows(path);
    EXPECT_EQ(static_cast<qsizetype>(stored.size()), RealWorkflows::entries().size());
    // Matches the four entries of legacyTags() in the tool; adding or removing one there means
    // changing this number.
    EXPECT_EQ(std::count_if(stored.cbegin(), stored.cend(), holdsTaggerAction), 4);

    // An exit status alone would not show that the refused run left the library as it was, so the
    // file's hash is compared too.
    const QByteArray before = fileHash(path);
    EXPECT_NE(run({}), 0);
    EXPECT_EQ(fileHash(path), before);
    EXPECT_EQ(run({QStringLiteral("--force")}), 0);
}

// A user following the README copies the stand-in editor's desktop entry and starts it: the workflow it
// shows is one the sample library holds, with a legacy Tagger action for the panel's notice.
TEST(MakeSampleLibrary, TheStandInEditorsDesktopEntryShowsOneOfItsWorkflows) {
    // Ties together three things kept apart: the desktop entry's arguments, the identifier derived
    // from a title and the fixture collection. Changing a title or the derivation makes this test
    // fail until the entry follows.
    const auto entry = Platform::DesktopEntry::read(
        qEnvironmentVariable("QUILLET_BUILD_DIR") +
            QStringLiteral("/tools/shortcuts-editor/applications/com.apple.shortcuts.desktop"),
        QStringLiteral("com.apple.shortcuts"), QStringLiteral("C"));
    ASSERT_TRUE(entry.has_value());
    const auto arguments = Platform::DesktopCommandLine::arguments(*entry);
    ASSERT_TRUE(arguments.has_value()) << entry->exec.toStdString();
    const QString title = optionValue(*arguments, QStringLiteral("--title"));
    const QString workflowID = optionValue(*arguments, QStringLiteral("--workflow-id"));

    const QString home = currentHome().path() + QStringLiteral("/reader");
    ASSERT_EQ(makeSampleLibrary(home), 0);
    const auto stored = storedWorkflows(ShortcutsLibraryBuilder::libraryPath(home));
    const auto shown = std::find_if(stored.cbegin(), stored.cend(), [&](const StoredWorkflow& workflow) {
        return workflow.workflowID == workflowID;
    });
    // Must stop the test when nothing matched, because the lines below dereference the iterator.
    ASSERT_NE(shown, stored.cend()) << "no workflow " << workflowID.toStdString();
    EXPECT_EQ(shown->name, title);
    EXPECT_TRUE(holdsTaggerAction(*shown));
}
