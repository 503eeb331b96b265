/*
 * Checks how the workflows URL is answered with the exported workflow lists, from an export that
 * already exists to one that comes late, not at all, or too large to deliver. The tests play the
 * exporting side by writing to a named pasteboard, and time moves when they advance m_clock. The
 * shared opener records the addresses that would have been opened, and these are read back as the
 * answers. The export store is shared across the process, so the fixture discards it after each
 * test.
 */
#include <memory>
#include <optional>

#include <QUrlQuery>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/DockIcon.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "URLSchemeHandling/WorkflowsRouter.h"

namespace {

const QString bundleIdentifier = QStringLiteral("co.ferrowin.Quillet");
const std::string document =
    R"({"activeAppID":"a.b","activeAppName":"A & B = 100%","activeWorkflows":[],"globalWorkflows":[{"fullTitle":"Tools \u226B x\/y #1","workflowID":"W"}]})";

class WorkflowsRouterTest : public ::testing::Test {
protected:
    WorkflowsRouterTest() {
        Platform::URLOpener::setShared(m_opener);
        Platform::Workspace::setShared(m_workspace);
    }
    ~WorkflowsRouterTest() override {
        // Without this a store made by one test would be found by the next, and the first test's
        // check that a store gets created would prove nothing.
        DataExportStore::resetSharedForTesting();
        Platform::Workspace::setShared(nullptr);
        Platform::URLOpener::setShared(nullptr);
    }

    std::shared_ptr<WorkflowsRouter> makeRouter() {
        return std::make_shared<WorkflowsRouter>(
            [this] {
                ++m_storeRequests;
                // Creates a store just when there is none, so a test that made its own beforehand
                // has the router use that one.
                if (!DataExportStore::shared()) {
                    DataExportStore::create(bundleIdentifier, {[] { return false; }, {}, {}, {}});
                }
                return DataExportStore::shared();
            },
            DockIconRule([] { return false; }, [] { return false; }));
    }

    std::optional<QString> answeredData() const {
        const QList<QUrl> opened = m_opener->openedURLs();
        // Demands exactly one opened address, so comparing the result with the document also fails
        // when there was no answer or more than one.
        if (opened.size() != 1) {
            return std::nullopt;
        }
        return QUrlQuery(opened.first()).queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
    }

    Concurrency::TestClockScope m_clock;
    Platform::UnifiedLog::LogCapture m_log;
    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    std::shared_ptr<Platform::FakeWorkspace> m_workspace = std::make_shared<Platform::FakeWorkspace>();
    // The name is the bundle identifier plus a suffix. The tests write here what the store is to
    // find, so the identifier must be the one the store is created with.
    Platform::NamedPasteboard m_pasteboard{(bundleIdentifier + QStringLiteral(".des.combo")).toStdString()};
    int m_storeRequests = 0;
};

} // namespace

TEST_F(WorkflowsRouterTest, AnswersWithTheExportOnceOneIsWritten) {
    const auto router = makeRouter();
    // The returned handle is kept, so the test can see that handling ends together with the
    // answer.
    auto handling = router->handle(QStringLiteral("quillet://workflows?x-success=cb://x?kept=1"));
    EXPECT_NE(DataExportStore::shared(), nullptr) << "a store is created when none exists";
    m_clock->advance(1);
    EXPECT_TRUE(m_opener->openedURLs().isEmpty()) << "nothing is answered before an export exists";

    m_pasteboard.setString(document);
    // One poll interval after the text is written is enough for the waiting request to notice it.
    m_clock->advance(DataExportStore::exportPollInterval);
    ASSERT_TRUE(handling.isFinished());
    EXPECT_EQ(answeredData(), QString::fromStdString(document));
    // The callback's own item stays in front of the added data.
    EXPECT_EQ(QUrlQuery(m_opener->openedURLs().first()).queryItems().first().first, QStringLiteral("kept"));
    EXPECT_FALSE(DockIcon::isVisible());
}

TEST_F(WorkflowsRouterTest, AnswersErrorWhenNoExportAppearsWithinTenSeconds) {
    const auto router = makeRouter();
    auto handling =
        router->handle(QStringLiteral("quillet://workflows?x-success=cb://x&x-error=cb://failed"));
    // Stops just short of the limit: nothing may be answered at 9.9 seconds, and the next 0.1
    // reaches ten.
    m_clock->advance(9.9);
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
    m_clock->advance(0.1);
    ASSERT_TRUE(handling.isFinished());
    ASSERT_EQ(m_opener->openedURLs().size(), 1);
    const QUrl answer = m_opener->openedURLs().first();
    EXPECT_EQ(answer.host(), QStringLiteral("failed"));
    EXPECT_EQ(QUrlQuery(answer).queryItemValue(QStringLiteral("errorCode")), QStringLiteral("0"));
    EXPECT_FALSE(QUrlQuery(answer).queryItemValue(QStringLiteral("errorMessage")).isEmpty());
}

TEST_F(WorkflowsRouterTest, TheSlashPathIsAnsweredByNothing) {
    // An export is ready and both callbacks are offered, so the silence that follows can come from
    // nothing but the slash in the path.
    DataExportStore::create(bundleIdentifier, {[] { return false; }, {}, {}, {}});
    m_pasteboard.setString(document);
    const auto router = makeRouter();
    auto handling =
        router->handle(QStringLiteral("quillet://workflows/?x-success=cb://x&x-error=cb://failed"));
    m_clock->runUntilIdle();
    EXPECT_TRUE(handling.isFinished());
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
}

TEST_F(WorkflowsRouterTest, AnExistingExportIsAnsweredAtOnce) {
    DataExportStore::create(bundleIdentifier, {[] { return false; }, {}, {}, {}});
    m_pasteboard.setString(document);
    const auto router = makeRouter();
    auto handling = router->handle(QStringLiteral("quillet://workflows?x-success=cb://x"));
    // The clock has not been moved since the call, so an answer that waited for even one poll
    // would fail here.
    EXPECT_TRUE(handling.isFinished());
    EXPECT_EQ(answeredData(), QString::fromStdString(document));
}

TEST_F(WorkflowsRouterTest, AnExportTooLongForAnAddressIsAnsweredWithAnErrorPointingToQuilletCli) {
    // About what a library of 5,000 workflows exports.
    std::string large =
        R"({"activeAppID":"a.b","activeAppName":"A","activeWorkflows":[],"globalWorkflows":[)";
    // Each entry with a four-digit number takes 411 bytes, 360 of them the filler in the title, so
    // 5,000 entries come to a little over two million.
    for (int number = 0; number < 5000; ++number) {
        large += (number == 0 ? "" : ",") + std::string(R"({"fullTitle":"Workflow )") +
                 std::to_string(number) + std::string(360, 'x') + R"(","workflowID":"W)" +
                 std::to_string(number) + "\"}";
    }
    large += "]}";
    ASSERT_GT(large.size(), 2'000'000U);
    DataExportStore::create(bundleIdentifier, {[] { return false; }, {}, {}, {}});
    m_pasteboard.setString(large);
    const auto router = makeRouter();
    auto handling =
        router->handle(QStringLiteral("quillet://workflows?x-success=cb://x&x-error=cb://failed"));
    EXPECT_TRUE(handling.isFinished());

    const QList<QUrl> opened = m_opener->openedURLs();
    // The opener records an address even when it could not be delivered, so the oversized success
    // comes first and the error that replaces it second.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_GT(opened.first().toEncoded().size(), 2'000'000) << "the success was tried first";
    EXPECT_EQ(opened.last().toString(QUrl::RemoveQuery), QStringLiteral("cb://failed"));
    const QString message =
        QUrlQuery(opened.last()).queryItemValue(QStringLiteral("errorMessage"), QUrl::FullyDecoded);
    // The length quoted must be that of the encoded success address, measured here on the recorded
    // one.
    EXPECT_EQ(message,
              QStringLiteral("Could not deliver the answer: The cb address is %1 bytes long, over the "
                             "131071 the desktop can hand to a program. quillet_cli prints the "
                             "workflow lists at any size.")
                  .arg(opened.first().toEncoded().size()));
    // The log gives the same reason as the caller's error, so the expected text is the message
    // with its opening words cut off and the log's own put in front.
    EXPECT_EQ(m_log.messages("URLSchemeRouter"),
              QStringList{QStringLiteral("Could not open the x-success callback of the scheme \"cb\": ") +
                          message.mid(QStringLiteral("Could not deliver the answer: ").size())});
}
