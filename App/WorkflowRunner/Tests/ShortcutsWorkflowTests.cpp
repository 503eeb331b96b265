/*
 * These tests find one stored workflow through stubbed lookups, then run it or open its editor and
 * check what came out. The fixture's callbacks write each lookup, counted run and opened URL into
 * its members, while a fake tool and fake Apple events stand behind the two runners. Runs go on in
 * the background, so a test calls finishRuns() before it reads the tool's calls. The run count
 * needs no such wait.
 */
#include <QUrlQuery>

#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "WorkflowRunner/ShortcutsWorkflow.h"
#include "WorkflowRunner/Tests/WorkflowRunnerTestEnvironment.h"

namespace {

// The identifier holds upper-case letters, so its toLower() form is a different spelling, and a
// test can tell the row's text from the searched one.
const WorkflowRecord stored{42, QStringLiteral("Resize Images"),
                            QStringLiteral("0A1B2C3D-AAAA-4BBB-8CCC-DDDDEEEEFFFF")};

class ShortcutsWorkflowTest : public WorkflowRunnerTest {
protected:
    // The callbacks capture the fixture, so a workflow made from them must not run after the test
    // has ended. The folder goes to the command-line runner alone, which lets a test give it one
    // that does not exist.
    ShortcutsWorkflowDependencies dependencies(const QString& temporaryFolder) {
        ShortcutsWorkflowDependencies result;
        result.fetchWorkflowByID = [this](const QString& workflowID) -> std::optional<WorkflowRecord> {
            // Logged before the comparison, so that a lookup that finds nothing is seen as well.
            m_lookups << QStringLiteral("id:") + workflowID;
            // The database compares identifiers without regard to case; the row's own spelling is kept.
            return workflowID.compare(stored.workflowID, Qt::CaseInsensitive) == 0 ? std::optional(stored)
                                                                                   : std::nullopt;
        };
        result.fetchWorkflowByTitle = [this](const QString& title) -> std::optional<WorkflowRecord> {
            m_lookups << QStringLiteral("title:") + title;
            // QString's == heeds case: "resize images" does not find "Resize Images".
            return title == stored.title ? std::optional(stored) : std::nullopt;
        };
        // The Apple events fake is shared with the runner, so the test can read the scripts that
        // the runner executed.
        result.runners =
            std::make_shared<const WorkflowRunners>(CommandLineWorkflowRunner(m_tool.path(), temporaryFolder),
                                                    AppleScriptWorkflowRunner(m_appleEvents));
        result.countRun = [this] { ++m_callCount; };
        result.openURL = [this](const QUrl& url) {
            m_opened << url;
            return true;
        };
        return result;
    }
    ShortcutsWorkflowDependencies dependencies() { return dependencies(temporaryFolder()); }

    TestSupport::FakeCommandLineTool m_tool;
    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    QStringList m_lookups;
    int m_callCount = 0;
    QList<QUrl> m_opened;
};

} // namespace

TEST_F(ShortcutsWorkflowTest, IsFoundOnlyWhenTheDatabaseHasTheWorkflow) {
    EXPECT_FALSE(ShortcutsWorkflow::withWorkflowID(QStringLiteral("unknown"), dependencies()).has_value());
    EXPECT_FALSE(ShortcutsWorkflow::withTitle(QStringLiteral("resize images"), dependencies()).has_value())
        << "titles must match exactly";
    // One lookup for each call, in order: an identifier that is not found is not tried as a title,
    // nor the other way round.
    EXPECT_EQ(m_lookups, (QStringList{QStringLiteral("id:unknown"), QStringLiteral("title:resize images")}));

    const auto byID = ShortcutsWorkflow::withWorkflowID(stored.workflowID.toLower(), dependencies());
    ASSERT_TRUE(byID.has_value());
    EXPECT_EQ(byID->workflowID(), stored.workflowID) << "the row's identifier, not the searched text";
}

TEST_F(ShortcutsWorkflowTest, AWorkflowFoundByTitleRunsUnderItsStoredIdentifier) {
    const auto workflow = ShortcutsWorkflow::withTitle(stored.title, dependencies());
    ASSERT_TRUE(workflow.has_value());
    workflow->run(std::nullopt);
    finishRuns();
    ASSERT_EQ(m_tool.calls().size(), 1);
    // Without input the tool gets these two arguments and nothing about an input file.
    EXPECT_EQ(m_tool.calls().first().arguments, (QStringList{QStringLiteral("run"), stored.workflowID}));
}

TEST_F(ShortcutsWorkflowTest, EveryRunIsCountedEvenWhenItCannotStart) {
    const auto workflow = ShortcutsWorkflow::withWorkflowID(stored.workflowID, dependencies());
    ASSERT_TRUE(workflow.has_value());
    workflow->run(QStringLiteral("input"));
    EXPECT_EQ(m_callCount, 1) << "counted at once, before the run has ended";
    finishRuns();

    // The fixture creates its temporary folder but not "gone" inside it, so no private folder can
    // be made there and the input cannot be written.
    const auto unwritable = ShortcutsWorkflow::withWorkflowID(
        stored.workflowID, dependencies(temporaryFolder() + QStringLiteral("/gone")));
    ASSERT_TRUE(unwritable.has_value());
    unwritable->run(QStringLiteral("input"));
    finishRuns();
    EXPECT_EQ(m_callCount, 2);
    EXPECT_EQ(m_tool.calls().size(), 1) << "the run without an input file never started the tool";

    // The count stays at 2, although this is the third start of the same workflow that has a
    // usable folder or not.
    workflow->execute(QStringLiteral("input"));
    finishRuns();
    EXPECT_EQ(m_callCount, 2) << "only run() counts";
}

TEST_F(ShortcutsWorkflowTest, TheRunnerSettingIsReadAtEveryRun) {
    const auto workflow = ShortcutsWorkflow::withWorkflowID(stored.workflowID, dependencies());
    ASSERT_TRUE(workflow.has_value());
    const auto defaults = Platform::UserDefaults::standard();
    const QString key = WorkflowRunners::useAppleScriptWorkflowRunnerKey;
    EXPECT_EQ(key, QStringLiteral("useAppleScriptWorkflowRunner"));

    // The three runs see the setting unset, true and false. That gives two calls of the tool and
    // one script, an unset key counting as false.
    workflow->run(std::nullopt);
    defaults->set(true, key);
    workflow->run(std::nullopt);
    defaults->set(false, key);
    workflow->run(std::nullopt);
    // Drained only after the last change: the runner has to be chosen while run() is being called,
    // because by now the setting is false again.
    finishRuns();

    EXPECT_EQ(m_tool.calls().size(), 2);
    EXPECT_EQ(m_appleEvents->executedScripts(),
              QStringList{AppleScriptWorkflowRunner::script(stored.workflowID, std::nullopt)});
    EXPECT_EQ(m_callCount, 3);
}

TEST_F(ShortcutsWorkflowTest, OpenEditorOpensTheEditorURLWithTheIdentifierAsOneQueryItem) {
    const auto workflow = ShortcutsWorkflow::withWorkflowID(stored.workflowID, dependencies());
    ASSERT_TRUE(workflow.has_value());
    // The stored identifier is made of letters, digits and hyphens, which need no encoding, so
    // plain concatenation gives the expected URL.
    workflow->openEditor();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first().toString(QUrl::FullyEncoded),
              QStringLiteral("shortcuts://open-shortcut?id=") + stored.workflowID);

    // Each of these marks means something in a URL. Left as it is, "&" would start a second item
    // named "ref", "#" would start a fragment, and "%41" would be decoded to "A".
    const QString hostile = QStringLiteral("a&ref=evil#frag id?x=1/%41+");
    const QUrl url = ShortcutsWorkflow::editorURL(hostile);
    EXPECT_EQ(url.scheme(), QStringLiteral("shortcuts"));
    EXPECT_EQ(url.host(), QStringLiteral("open-shortcut"));
    EXPECT_FALSE(url.hasFragment());
    const QUrlQuery query(url);
    // A single item shows that "&" stayed inside the value; the next check shows that the value
    // comes back unchanged.
    ASSERT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), hostile);
    EXPECT_EQ(m_callCount, 0) << "opening is not a run";
}
