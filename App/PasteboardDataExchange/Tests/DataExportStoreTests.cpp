/*
 * Runs the export store against a real named pasteboard type, a fake application and a test clock.
 * The fixture plants old text on the pasteboard, creates the store and lets each test move time
 * forward by hand, so delays and polls happen at exact moments. The tests follow an export from
 * the request through the debounce and snapshot to the write, and change the fake application in
 * between to bring out caching, cancellation and failed queries. The last ones cover waiting for a
 * document and clearing.
 */
#include <memory>
#include <optional>
#include <string>

#include <QHash>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Platform/UnifiedLog/LogCapture.h"

namespace {

const QString bundleIdentifier = QStringLiteral("co.ferrowin.Quillet");

TaggedWorkflow tagged(const char* workflowID, const char* title) {
    TaggedWorkflow workflow;
    workflow.workflowID = QString::fromUtf8(workflowID);
    workflow.title = QString::fromUtf8(title);
    return workflow;
}

// The application around the store: a grant, an application in front and tag queries that can fail.
struct FakeApplication {
    bool granted = true;
    DataExportDependencies::FrontmostApplication front{QStringLiteral("org.example.editor"),
                                                       QStringLiteral("Editor")};
    // Keyed by bundle identifier. An application without an entry yields an empty list, which
    // counts as a successful query, unlike the missing value given when `queriesFail` is set.
    QHash<QString, QList<TaggedWorkflow>> tagged;
    QList<TaggedWorkflow> global;
    bool queriesFail = false;
    // Counts the questions about the application in front; `exportCurrentState` asks once per run,
    // so this is the number of snapshots.
    int snapshots = 0;

    // The functions capture `this` and read the fields at each call, so a test can change them
    // after the store exists. The fake must outlive the calls.
    DataExportDependencies dependencies() {
        return {[this] { return granted; },
                [this] {
                    ++snapshots;
                    return front;
                },
                [this](const QString& bundleID) -> std::optional<QList<TaggedWorkflow>> {
                    if (queriesFail) {
                        return std::nullopt;
                    }
                    return tagged.value(bundleID);
                },
                [this]() -> std::optional<QList<TaggedWorkflow>> {
                    if (queriesFail) {
                        return std::nullopt;
                    }
                    return global;
                }};
    }
};

class DataExportStoreTest : public ::testing::Test {
protected:
    DataExportStoreTest() {
        // Planted before the store is created, so that an empty pasteboard afterwards proves that
        // creation cleared it.
        m_pasteboard.setString("left over from an earlier run");
        m_store = DataExportStore::create(bundleIdentifier, m_app.dependencies());
    }
    // The shared slot also owns the store; emptying it lets the store go with the fixture instead
    // of reaching into the next test.
    ~DataExportStoreTest() override { DataExportStore::resetSharedForTesting(); }

    std::optional<std::string> pasteboardText() const { return m_pasteboard.string(); }
    std::string exportNow() {
        m_store->scheduleExport();
        m_clock->advance(DataExportStore::exportDelay);
        return pasteboardText().value_or("<none>");
    }

    // Members are built in this order and destroyed in reverse: the clock, the log capture and the
    // fake application are in place before the store and outlast the fixture's pointer to it.
    Concurrency::TestClockScope m_clock;
    Platform::UnifiedLog::LogCapture m_log;
    Platform::NamedPasteboard m_pasteboard{(bundleIdentifier + QStringLiteral(".des.combo")).toStdString()};
    FakeApplication m_app;
    std::shared_ptr<DataExportStore> m_store;
};

} // namespace

TEST_F(DataExportStoreTest, CreationClearsThePasteboardAndBecomesShared) {
    EXPECT_EQ(pasteboardText(), std::nullopt);
    EXPECT_EQ(DataExportStore::shared(), m_store);
    EXPECT_EQ(m_store->currentExport(), "{}");
}

TEST_F(DataExportStoreTest, ABurstOfTriggersGivesOneWriteAfterTheLast) {
    m_store->scheduleExport();
    m_clock->advance(0.05);
    m_store->scheduleExport();
    m_clock->advance(0.05);
    m_store->scheduleExport();

    // The requests came at 0, 0.05 and 0.10 s, so the write is due at 0.25 s. This stops at 0.249
    // s, and the next step reaches the due time.
    m_clock->advance(0.149);
    EXPECT_EQ(pasteboardText(), std::nullopt);
    EXPECT_EQ(m_app.snapshots, 0);

    m_clock->advance(0.001);
    EXPECT_EQ(m_app.snapshots, 1);
    EXPECT_EQ(
        pasteboardText(),
        R"({"activeAppID":"org.example.editor","activeAppName":"Editor","activeWorkflows":[],"globalWorkflows":[]})");
    // A further second shows that the two earlier requests left no timers of their own behind.
    m_clock->advance(1);
    EXPECT_EQ(m_app.snapshots, 1);
}

TEST_F(DataExportStoreTest, WithoutTheGrantNothingIsEverWritten) {
    m_app.granted = false;
    for (int trigger = 0; trigger < 3; ++trigger) {
        m_store->scheduleExport();
        m_clock->advance(1);
    }
    EXPECT_EQ(pasteboardText(), std::nullopt);
    EXPECT_EQ(m_app.snapshots, 0);
    // The request is dropped before it reaches the debouncer, so no timer is waiting either.
    EXPECT_EQ(m_clock->scheduledCount(), 0);
}

TEST_F(DataExportStoreTest, ACachedDocumentIsRewrittenUnchangedUntilInvalidated) {
    m_app.tagged[QStringLiteral("org.example.editor")] = {tagged("W1", "Resize")};
    const std::string first = exportNow();
    ASSERT_NE(first.find("Resize"), std::string::npos);

    // The editor's list changes without an invalidation, so its cached document must stay as it
    // was. Exporting for the viewer in between puts other text on the pasteboard, which makes the
    // return of the first document visible.
    m_app.tagged[QStringLiteral("org.example.editor")] = {tagged("W1", "Resize again")};
    m_app.front = {QStringLiteral("org.example.viewer"), QStringLiteral("Viewer")};
    EXPECT_NE(exportNow(), first);
    m_app.front = {QStringLiteral("org.example.editor"), QStringLiteral("Editor")};
    EXPECT_EQ(exportNow(), first);

    m_store->invalidateCache();
    // Even with time passing, the invalidation alone leaves the old text in place and schedules
    // nothing.
    m_clock->advance(1);
    EXPECT_EQ(pasteboardText(), first);
    EXPECT_EQ(m_clock->scheduledCount(), 0);
    EXPECT_TRUE(m_log.contains(QStringLiteral("Export cache invalidated - cleared all cached exports")));

    EXPECT_NE(exportNow().find("Resize again"), std::string::npos);
}

TEST_F(DataExportStoreTest, AFailedQueryIsNeitherExportedNorCached) {
    m_app.tagged[QStringLiteral("org.example.editor")] = {tagged("W1", "Resize")};
    m_app.queriesFail = true;
    EXPECT_EQ(exportNow(), "<none>");
    EXPECT_FALSE(m_log.messages("DataExportStore")
                     .filter(QStringLiteral("Could not read the workflows to export"))
                     .isEmpty());

    m_app.queriesFail = false;
    // The editor is still in front; had the failure been cached as an empty list, "Resize" would
    // be missing here.
    EXPECT_NE(exportNow().find("Resize"), std::string::npos);
}

TEST_F(DataExportStoreTest, ANewerExportCancelsTheOlderWriteBeforeItRuns) {
    m_app.tagged[QStringLiteral("org.example.editor")] = {tagged("W1", "Old")};
    m_store->exportCurrentState();
    m_app.front = {QStringLiteral("org.example.viewer"), QStringLiteral("Viewer")};
    // The clock has not run since the first call, so that write is still waiting when this one
    // cancels it.
    m_store->exportCurrentState();
    m_clock->runUntilIdle();
    EXPECT_NE(pasteboardText().value_or("").find("org.example.viewer"), std::string::npos);

    // The cancelled write cached nothing: the editor's document is computed afresh.
    m_app.tagged[QStringLiteral("org.example.editor")] = {tagged("W1", "New")};
    m_app.front = {QStringLiteral("org.example.editor"), QStringLiteral("Editor")};
    EXPECT_NE(exportNow().find("New"), std::string::npos);
}

TEST_F(DataExportStoreTest, ATagWriteBetweenSnapshotAndWriteLeavesNothingStaleInTheCache) {
    m_app.tagged[QStringLiteral("org.example.editor")] = {tagged("W1", "Before")};
    m_store->exportCurrentState();
    // The tag store writes and invalidates after the snapshot, before the write runs.
    m_app.tagged[QStringLiteral("org.example.editor")] = {tagged("W1", "After")};
    // Raises the count from 0 to 1 while the waiting snapshot still carries 0, so its document is
    // written but not cached.
    m_store->invalidateCache();
    m_clock->runUntilIdle();
    EXPECT_NE(pasteboardText().value_or("").find("Before"), std::string::npos)
        << "the write in flight still lands; the export the tag reload schedules replaces it";

    // Nothing was cached for the editor, so this export builds its document from the current list.
    EXPECT_NE(exportNow().find("After"), std::string::npos);
    // Once written from a snapshot after the last invalidation, the document is cached again.
    m_app.tagged[QStringLiteral("org.example.editor")] = {tagged("W1", "Not yet seen")};
    EXPECT_NE(exportNow().find("After"), std::string::npos);
}

TEST_F(DataExportStoreTest, AReleasedStoreWritesNothing) {
    m_store->scheduleExport();
    // The slot and the fixture each hold a pointer; both must go before the store is destroyed,
    // and its pending request with it.
    DataExportStore::resetSharedForTesting();
    m_store.reset();
    m_clock->advance(1);
    EXPECT_EQ(pasteboardText(), std::nullopt);
    EXPECT_EQ(m_app.snapshots, 0);
}

TEST_F(DataExportStoreTest, WaitForExportPollsUntilADocumentAppears) {
    auto wait = m_store->waitForExport();
    // Polls at 0, 0.2 and 0.4 s have found nothing. The text set at 0.5 s is picked up by the poll
    // at 0.6 s, within the next interval.
    m_clock->advance(0.5);
    EXPECT_FALSE(wait.isFinished());
    m_pasteboard.setString("{\"activeAppID\":\"x\"}");
    m_clock->advance(DataExportStore::exportPollInterval);
    ASSERT_TRUE(wait.isFinished());
    EXPECT_EQ(wait.value(), "{\"activeAppID\":\"x\"}");
}

TEST_F(DataExportStoreTest, WaitForExportAnswersAtOnceWhenADocumentIsThere) {
    // The wait does not parse the text: "[]" is no export document, but it differs from "{}" and
    // is returned as it is.
    m_pasteboard.setString("[]");
    auto wait = m_store->waitForExport();
    ASSERT_TRUE(wait.isFinished());
    EXPECT_EQ(wait.value(), "[]");
}

TEST_F(DataExportStoreTest, WaitForExportGivesUpAfterTenSeconds) {
    // An explicit "{}" must count as no document, just like an empty pasteboard.
    m_pasteboard.setString("{}");
    auto wait = m_store->waitForExport();
    // At 9.9 s the deadline is still ahead; the poll due at 10 s finds it reached and ends the
    // wait without a value.
    m_clock->advance(9.9);
    EXPECT_FALSE(wait.isFinished());
    m_clock->advance(0.1);
    ASSERT_TRUE(wait.isFinished());
    EXPECT_EQ(wait.value(), std::nullopt);
}

TEST_F(DataExportStoreTest, ClearEmptiesThePasteboard) {
    // Puts a document on the pasteboard first, so that the clearing has something to remove.
    exportNow();
    m_store->clear();
    EXPECT_EQ(pasteboardText(), std::nullopt);
    EXPECT_EQ(m_store->currentExport(), "{}");
}
