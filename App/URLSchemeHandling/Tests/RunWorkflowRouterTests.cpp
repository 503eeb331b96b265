/*
 * Drives the run-workflow router through whole URLs and checks what the caller, the database, the
 * command-line tool and the Dock see of it. The fixture replaces the shared URL opener, workspace
 * and user defaults, and makeRouter wires a router to lookups that know one stored workflow and to
 * a fake tool. Work that is put off happens when a test runs m_clock, so what is checked before
 * runUntilIdle is what handle did itself. Opened addresses, tool calls and the run count add up
 * over a test, which is why the loops look at the last entry and compare totals at the end.
 */
#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/DockIcon.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/TemporaryHome.h"
#include "URLSchemeHandling/RunWorkflowRouter.h"

namespace {

// Title and identifier differ, so a test can tell from the tool's arguments which of the two was
// passed on.
const WorkflowRecord stored{7, QStringLiteral("Resize"), QStringLiteral("WF-1")};

class RunWorkflowRouterTest : public ::testing::Test {
protected:
    // The fakes are members with initializers, so they exist before this body installs them as the
    // shared instances.
    RunWorkflowRouterTest() {
        Platform::UserDefaults::setStandardForTesting(Platform::UserDefaults::inMemory());
        Platform::URLOpener::setShared(m_opener);
        Platform::Workspace::setShared(m_workspace);
        QDir().mkpath(temporaryFolder());
    }
    // The body runs before the members are destroyed, so the shared slots are cleared while the
    // fakes still exist and the next test does not inherit them.
    ~RunWorkflowRouterTest() override {
        Platform::Workspace::setShared(nullptr);
        Platform::URLOpener::setShared(nullptr);
        Platform::UserDefaults::resetStandardForTesting();
    }

    static QString temporaryFolder() { return TestSupport::currentHome().path() + QStringLiteral("/tmp"); }

    // runnerFolder: where input files go; empty for the user's temporary folder. toolPath: empty for the
    // fake tool.
    std::shared_ptr<RunWorkflowRouter> makeRouter(const QString& runnerFolder = temporaryFolder(),
                                                  const QString& toolPath = QString()) {
        // The lookups note each request with the kind of key used. An empty m_lookups therefore
        // shows that a URL was turned down before the database was asked. They capture the
        // fixture, so a router must not be used after its test.
        ShortcutsWorkflowDependencies workflows;
        workflows.fetchWorkflowByID = [this](const QString& workflowID) -> std::optional<WorkflowRecord> {
            m_lookups << QStringLiteral("id:") + workflowID;
            return workflowID == stored.workflowID ? std::optional(stored) : std::nullopt;
        };
        workflows.fetchWorkflowByTitle = [this](const QString& title) -> std::optional<WorkflowRecord> {
            m_lookups << QStringLiteral("title:") + title;
            return title == stored.title ? std::optional(stored) : std::nullopt;
        };
        workflows.runners = std::make_shared<const WorkflowRunners>(
            CommandLineWorkflowRunner(toolPath.isEmpty() ? m_tool.path() : toolPath, runnerFolder),
            AppleScriptWorkflowRunner(m_appleEvents));
        workflows.countRun = [this] { ++m_runs; };
        workflows.openURL = [](const QUrl&) { return true; };
        return std::make_shared<RunWorkflowRouter>(
            workflows, DockIconRule([this] { return m_mainWindowVisible; }, [] { return false; }));
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Concurrency::TestClockScope m_clock;
    Platform::UnifiedLog::LogCapture m_log;
    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    std::shared_ptr<Platform::FakeWorkspace> m_workspace = std::make_shared<Platform::FakeWorkspace>();
    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    TestSupport::FakeCommandLineTool m_tool;
    QStringList m_lookups;
    int m_runs = 0;
    bool m_mainWindowVisible = false;
};

} // namespace

TEST_F(RunWorkflowRouterTest, AnswersSuccessOnceTheRunHasStartedWithTheInputUntrimmed) {
    // Starts from the policy with a Dock icon, so that the hidden icon at the end is the router's
    // doing and not the starting state.
    m_workspace->setActivationPolicy(Platform::ActivationPolicy::Regular);
    const auto router = makeRouter();
    EXPECT_TRUE(
        router->handle(QStringLiteral("quillet://run-workflow?id=WF-1&input=%20a%20&x-success=cb://ok")));

    EXPECT_EQ(m_opener->openedURLs(), (QList<QUrl>{QUrl(QStringLiteral("cb://ok"))}));
    // Checked before the clock runs: both the answer and the count come from within handle, while
    // the tool's call is looked for after runUntilIdle.
    EXPECT_EQ(m_runs, 1) << "the answer says the run started";
    m_clock->runUntilIdle();

    EXPECT_EQ(m_runs, 1);
    ASSERT_EQ(m_tool.calls().size(), 1);
    EXPECT_EQ(m_tool.calls().first().arguments.mid(0, 2),
              (QStringList{QStringLiteral("run"), QStringLiteral("WF-1")}));
    // "%20a%20" is decoded to a space, "a" and a space, and the tool must receive all three bytes.
    EXPECT_EQ(m_tool.calls().first().input, QByteArray(" a "));
    EXPECT_FALSE(DockIcon::isVisible()) << "no window is visible";
}

TEST_F(RunWorkflowRouterTest, RunsByTitleOnTheSlashPathWithoutInput) {
    m_mainWindowVisible = true;
    // The opposite start to the test above: no Dock icon at first, so a visible one shows that the
    // rule was applied.
    m_workspace->setActivationPolicy(Platform::ActivationPolicy::Accessory);
    const auto router = makeRouter();
    router->handle(QStringLiteral("quillet://run-workflow/?title=Resize&x-success=cb://ok?kept=1"));
    m_clock->runUntilIdle();

    EXPECT_EQ(m_opener->openedURLs(), (QList<QUrl>{QUrl(QStringLiteral("cb://ok?kept=1"))}));
    ASSERT_EQ(m_tool.calls().size(), 1);
    // The URL gave the title "Resize", yet the tool is called with "WF-1": the lookup turns a
    // title into the identifier before the run.
    EXPECT_EQ(m_tool.calls().first().arguments, (QStringList{QStringLiteral("run"), QStringLiteral("WF-1")}));
    EXPECT_TRUE(DockIcon::isVisible()) << "the main window is visible";
}

TEST_F(RunWorkflowRouterTest, AnswersErrorAndRunsNothingWhenNoWorkflowMatches) {
    // One URL query, the lookups it may cause in order, and the error text the caller must
    // receive.
    struct Case {
        const char* query;
        QStringList lookups;
        QString message;
    };
    const QString notFound = QStringLiteral("Workflow not found.");
    // The first two name nothing. The next three hold an empty or whitespace name (%0A is a
    // newline, %09 a tab) and stop before the lookup; the first of them also shows that an empty
    // id beats a good title. The last three reach the lookup unchanged: padding is kept, an
    // unknown id does not fall back to the title, and "resize" is not "Resize".
    const Case cases[] = {
        {"", {}, QStringLiteral("Required parameter \"id\" or \"title\" not found.")},
        {"input=x", {}, QStringLiteral("Required parameter \"id\" or \"title\" not found.")},
        {"id=&title=Resize", {}, notFound},
        {"id=%20%0A", {}, notFound},
        {"title=%09", {}, notFound},
        {"id=%20WF-1%20", {QStringLiteral("id: WF-1 ")}, notFound},
        {"id=WF-2&title=Resize", {QStringLiteral("id:WF-2")}, notFound},
        {"title=resize", {QStringLiteral("title:resize")}, notFound},
    };
    const auto router = makeRouter();
    for (const Case& c : cases) {
        // Cleared for each case because the lookups are compared as a whole, whereas the opened
        // addresses are left to add up for the total below.
        m_lookups.clear();
        // The empty query gets no "&", giving "run-workflow?x-success=…". Both values go into one
        // arg call, which scans the template once, so escapes such as %20 in a query are not taken
        // for place markers.
        const QString url =
            QStringLiteral("quillet://run-workflow?%1%2x-success=cb://ok&x-error=cb://failed?kept=1")
                .arg(QString::fromUtf8(c.query), *c.query ? QStringLiteral("&") : QString());
        router->handle(url);
        m_clock->runUntilIdle();

        const QList<QUrl> opened = m_opener->openedURLs();
        ASSERT_FALSE(opened.isEmpty()) << c.query;
        const QUrl answer = opened.last();
        EXPECT_EQ(answer.scheme() + answer.host(), QStringLiteral("cbfailed")) << c.query;
        const QUrlQuery query(answer);
        // The callback came with a query of its own, which must survive next to the added error
        // items.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("kept")), QStringLiteral("1")) << c.query;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("errorCode")), QStringLiteral("0")) << c.query;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("errorMessage"), QUrl::FullyDecoded), c.message)
            << c.query;
        EXPECT_EQ(m_lookups, c.lookups) << c.query;
    }
    // Exactly one answer for each of the eight cases; a second one, or an additional success,
    // would show up here.
    EXPECT_EQ(m_opener->openedURLs().size(), static_cast<qsizetype>(std::size(cases)));
    EXPECT_EQ(m_runs, 0);
    EXPECT_TRUE(m_tool.calls().isEmpty());
}

TEST_F(RunWorkflowRouterTest, AnswersErrorWhenTheRunCannotWriteItsInputFile) {
    const QString notAFolder = temporaryFolder() + QStringLiteral("/a-file");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Two ways in which no folder can be made inside: the parent does not exist, or it is an
    // ordinary file.
    const QString unusableFolders[] = {temporaryFolder() + QStringLiteral("/missing"), notAFolder};
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one, and the two are restored differently.
    const bool temporaryFolderSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray userTemporaryFolder = qgetenv("TMPDIR");
    for (const QString& unusable : unusableFolders) {
        // The user's temporary folder, as the live runner finds it.
        qputenv("TMPDIR", QFile::encodeName(unusable));
        // The empty folder argument makes the runner use TMPDIR. The variable is put back before
        // the URL is handled, so the error naming the unusable folder also shows that the folder
        // is settled when the router is built.
        const auto router = makeRouter(QString());
        // The fake tool's calls add up over the loop: the second round starts at 1, from the run
        // without input in the first.
        const auto callsBefore = m_tool.calls().size();
        if (temporaryFolderSet) {
            qputenv("TMPDIR", userTemporaryFolder);
        } else {
            qunsetenv("TMPDIR");
        }
        router->handle(QStringLiteral(
            "quillet://run-workflow?id=WF-1&input=hello&x-success=cb://ok&x-error=cb://failed"));
        m_clock->runUntilIdle();

        ASSERT_FALSE(m_opener->openedURLs().isEmpty()) << unusable.toStdString();
        const QUrl answer = m_opener->openedURLs().last();
        EXPECT_EQ(answer.toString(QUrl::RemoveQuery), QStringLiteral("cb://failed"));
        const QUrlQuery query(answer);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("errorCode")), QStringLiteral("0"));
        EXPECT_TRUE(query.queryItemValue(QStringLiteral("errorMessage"), QUrl::FullyDecoded)
                        .startsWith(QStringLiteral("Unable to create a private folder in ") + unusable))
            << query.queryItemValue(QStringLiteral("errorMessage"), QUrl::FullyDecoded).toStdString();
        EXPECT_EQ(m_tool.calls().size(), callsBefore) << "the run without its file never started";

        // Without input no file is needed: the same workflow runs.
        router->handle(
            QStringLiteral("quillet://run-workflow?id=WF-1&x-success=cb://ok&x-error=cb://failed"));
        m_clock->runUntilIdle();
        EXPECT_EQ(m_opener->openedURLs().last(), QUrl(QStringLiteral("cb://ok")));
    }
    // Two folders with two URLs each give four answers and four counted runs, but the tool is
    // reached just by the two without input.
    EXPECT_EQ(m_opener->openedURLs().size(), 4);
    EXPECT_EQ(m_tool.calls().size(), 2);
    EXPECT_EQ(m_runs, 4) << "every run counts, also one that cannot start";
}

TEST_F(RunWorkflowRouterTest, AnswersErrorWhenTheToolCannotStart) {
    const QString missing = temporaryFolder() + QStringLiteral("/no-such-tool");
    const auto router = makeRouter(temporaryFolder(), missing);
    // The second query carries input, so its run has a file to write before the tool is found
    // missing; the folder check at the end covers that file.
    const QString queries[] = {QStringLiteral("id=WF-1"), QStringLiteral("title=Resize&input=hello")};
    for (const QString& query : queries) {
        // Emptied for each query, so the comparison below demands exactly one message per failed
        // start.
        m_log.clear();
        router->handle(
            QStringLiteral("quillet://run-workflow?%1&x-success=cb://ok&x-error=cb://failed").arg(query));
        m_clock->runUntilIdle();

        ASSERT_FALSE(m_opener->openedURLs().isEmpty()) << query.toStdString();
        const QUrl answer = m_opener->openedURLs().last();
        EXPECT_EQ(answer.toString(QUrl::RemoveQuery), QStringLiteral("cb://failed")) << query.toStdString();
        EXPECT_EQ(QUrlQuery(answer).queryItemValue(QStringLiteral("errorMessage"), QUrl::FullyDecoded),
                  QStringLiteral("Unable to start %1: No such file or directory").arg(missing));
        EXPECT_EQ(m_log.messages("ShortcutsWorkflow"),
                  QStringList{QStringLiteral("Workflow \"Resize\" could not start: Unable to start %1: No "
                                             "such file or directory")
                                  .arg(missing)});
    }
    EXPECT_EQ(m_opener->openedURLs().size(), 2);
    EXPECT_EQ(QDir(temporaryFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList())
        << "no input file is left behind";
}

TEST_F(RunWorkflowRouterTest, IgnoresOtherSchemesAndIsSharedOnceSet) {
    auto router = makeRouter();
    // The scheme is matched with its case, so a capital "Q" makes it another scheme: handle
    // answers false and even the offered x-success stays unopened.
    EXPECT_FALSE(router->handle(QStringLiteral("Quillet://run-workflow?id=WF-1&x-success=cb://ok")));
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());

    EXPECT_EQ(RunWorkflowRouter::shared(), nullptr);
    RunWorkflowRouter::setShared(router);
    EXPECT_EQ(RunWorkflowRouter::shared(), router);
    // The shared slot outlives the test, and the router's lookups point back into the fixture, so
    // it has to be emptied here. The checks above are EXPECTs, which let the test go on to this
    // line when they fail.
    RunWorkflowRouter::setShared(nullptr);
}
