/*
 * Drives ShortcutsFolderAccess through choosing, restoring, refusing, revoking and using the
 * Shortcuts folder, with a scripted open panel and a test clock in place of the user and the event
 * loop. The shared instance is created by the first access() call and reads the stored bookmark
 * then, so a test prepares the settings and the folder before that call or resets the instance
 * afterwards. Bookmark text and URL change at once, while status and isGranted follow in a later
 * main-thread turn, so many checks sit on both sides of nextTurn(). The start and stop counters of
 * SecurityScopedAccess show whether access was given back.
 */
#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Concurrency/Sleep.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/Bookmarks/SecurityScopedAccess.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

using Concurrency::Task;
using BookmarkError = SecurityScopedFolderBookmarkError;

namespace {

// gtest builds a new fixture for each test and destroys its members after TearDown, so the
// environment still exists while the shared instances are being discarded.
class FolderAccessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_env.shortcutsFolder())); }
    void TearDown() override { resetSharedInstancesForTesting(); }

    // Looked up anew at each call instead of being kept as a reference, because some tests reset
    // the shared instance halfway and the next call must reach its successor.
    ShortcutsFolderAccess& access() { return ShortcutsFolderAccess::shared(); }
    // Runs until the clock has nothing left to do, which can be several turns: showing the panel,
    // answering it and publishing the status all fit in one call.
    void nextTurn() { m_env.clock().runUntilIdle(); }

    // Runs the request to its answer and notes whether the grant was already published when it came.
    FolderAccessRequestResult request(bool* grantedWhenAnswered = nullptr) {
        auto task = Concurrency::startTask([this, grantedWhenAnswered]() -> Task<FolderAccessRequestResult> {
            const FolderAccessRequestResult result = co_await access().requestFolderAccess();
            // Read as soon as the answer resumes this coroutine, before a further turn can publish
            // the new state.
            if (grantedWhenAnswered) {
                *grantedWhenAnswered = access().isGranted();
            }
            co_return result;
        });
        // Publication also happens in here, so isGranted() is already up to date when request()
        // returns. Only grantedWhenAnswered shows the moment of the answer.
        nextTurn();
        EXPECT_TRUE(task.isFinished());
        // The value of an unfinished task is not touched. The expectation above has already failed
        // the test by then, and the cancel result merely lets it run on.
        return task.isFinished()
                   ? task.value()
                   : FolderAccessRequestResult::failure(BookmarkError::userCancelledPermissionsDialog);
    }

    void grantFromEarlierRun() {
        m_env.storeFolderBookmark();
        // Called for its effect: it creates the instance, which must happen after the bookmark is
        // stored and before the turn that publishes the grant.
        access();
        nextTurn();
        ASSERT_TRUE(access().isGranted());
    }

    // Leaves the path unchanged but puts a different, empty folder behind it.
    void replaceShortcutsFolder() {
        // The old folder stays on disk, so the new one gets another inode.
        ASSERT_TRUE(QDir().rename(m_env.shortcutsFolder(), m_env.shortcutsFolder() + QStringLiteral("-old")));
        ASSERT_TRUE(QDir().mkpath(m_env.shortcutsFolder()));
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST_F(FolderAccessTest, ChoosingTheShortcutsFolderGrantsAccessOneTurnAfterTheAnswer) {
    EXPECT_FALSE(access().isGranted());
    // The answer is queued before the request, so the panel is answered without the test stepping
    // in.
    m_env.openPanel().chooseNext(m_env.shortcutsFolder());

    // Starts as true so that the false expected below can only come from the coroutine having
    // written it.
    bool grantedWhenAnswered = true;
    const FolderAccessRequestResult result = request(&grantedWhenAnswered);
    EXPECT_EQ(result, FolderAccessRequestResult::success(true));
    EXPECT_FALSE(grantedWhenAnswered);
    EXPECT_TRUE(access().isGranted());
    EXPECT_EQ(access().status(), SecurityScopedFolderBookmarkStatus::granted());
    EXPECT_EQ(access().bookmarkURL(), QUrl::fromLocalFile(m_env.shortcutsFolder()));
    EXPECT_FALSE(m_env.storedFolderBookmark().isEmpty());
    EXPECT_EQ(access().bookmarkBase64(), m_env.storedFolderBookmark());

    // Fatal on a mismatch, because the next line indexes the first request.
    ASSERT_EQ(m_env.openPanel().requests().size(), 1u);
    const Platform::OpenPanelRequest& shown = m_env.openPanel().requests()[0];
    // Opened where the message says: the Library folder, with the Shortcuts folder pre-selected.
    EXPECT_EQ(shown.startingFolder, m_env.home() + QStringLiteral("/Library"));
    EXPECT_EQ(shown.selectedItem, QStringLiteral("Shortcuts"));
    EXPECT_EQ(QDir(shown.startingFolder).filePath(shown.selectedItem), m_env.shortcutsFolder());
    EXPECT_TRUE(shown.canChooseDirectories);
    EXPECT_FALSE(shown.canChooseFiles);
    EXPECT_EQ(shown.message,
              QStringLiteral("Please grant Quillet access to the pre-selected Shortcuts data folder"));
    EXPECT_EQ(shown.prompt, QStringLiteral("Grant read access permission"));
    // Checking the chosen folder must not leave an access open: each start needs its stop.
    EXPECT_EQ(Platform::SecurityScopedAccess::shared().activeCount(m_env.shortcutsFolder()), 0);
}

TEST_F(FolderAccessTest, ASecondProcessRestoresTheGrant) {
    m_env.openPanel().chooseNext(m_env.shortcutsFolder());
    ASSERT_TRUE(request().isSuccess());

    QProcess probe;
    // The probe gets no arguments, so the folder it prints comes from the settings this process
    // stored.
    probe.start(QStringLiteral(FOLDER_ACCESS_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const std::string output = probe.readAllStandardOutput().toStdString();
    // The folder is known in the first line although granted is still 0: the bookmark is resolved
    // during creation, the grant published a turn later. Both %1 markers are filled by the single
    // arg() call.
    EXPECT_EQ(output, QStringLiteral("created granted=0 folder=%1\nlater granted=1 folder=%1\n")
                          .arg(m_env.shortcutsFolder())
                          .toStdString());
}

TEST_F(FolderAccessTest, ARestoredGrantIsPublishedOneTurnAfterCreation) {
    m_env.storeFolderBookmark();
    const QString stored = m_env.storedFolderBookmark();

    EXPECT_FALSE(access().isGranted());
    EXPECT_EQ(access().bookmarkURL(), QUrl::fromLocalFile(m_env.shortcutsFolder()));
    EXPECT_EQ(access().bookmarkBase64(), stored);
    // Attached after creation yet early enough, since the signal is not sent before the next turn.
    QSignalSpy granted(&access(), &ShortcutsFolderAccess::isGrantedChanged);
    nextTurn();
    EXPECT_TRUE(access().isGranted());
    EXPECT_EQ(granted.count(), 1);
    EXPECT_EQ(m_env.storedFolderBookmark(), stored);
    // Every grant discards the tag database's queue.
    EXPECT_TRUE(
        m_log.messages("QuilletDB").contains(QStringLiteral("Database queue reset for re-initialization")));
}

TEST_F(FolderAccessTest, AReplacedFolderErasesTheStoredBookmark) {
    m_env.storeFolderBookmark();
    replaceShortcutsFolder();

    // The bookmark neither accepts the new folder at the same path nor follows the old one to its
    // "-old" name.
    EXPECT_EQ(access().bookmarkURL(), std::nullopt);
    nextTurn();
    EXPECT_FALSE(access().isGranted());
    EXPECT_EQ(access().status(), SecurityScopedFolderBookmarkStatus::none());
    EXPECT_EQ(m_env.storedFolderBookmark(), QString());
}

TEST_F(FolderAccessTest, StoredTextsThatAreNoUsableBookmarkAreErased) {
    m_env.storeFolderBookmark();
    const QString valid = m_env.storedFolderBookmark();
    // From no value at all to well-formed base64 whose bytes are no bookmark. The fourth entry is
    // a valid text with a line break after its eighth character: a decoder that skips foreign
    // characters would restore the grant from it, so it demands strict decoding.
    const std::optional<QString> stored[] = {
        std::nullopt,
        QString(),
        QStringLiteral("  \n\t "),
        valid.left(8) + QLatin1Char('\n') + valid.mid(8),
        QStringLiteral("not base64!"),
        QString::fromLatin1(QByteArray("no bookmark").toBase64()),
    };
    for (const auto& text : stored) {
        if (text) {
            Platform::UserDefaults::standard()->set(*text, QStringLiteral("folderBookmark"));
        } else {
            Platform::UserDefaults::standard()->removeObjectForKey(QStringLiteral("folderBookmark"));
        }
        // Must come after the settings change, because the instance created by the next access()
        // reads them only then.
        ShortcutsFolderAccess::resetSharedForTesting();
        QSignalSpy status(&access(), &ShortcutsFolderAccess::statusChanged);
        nextTurn();
        const std::string label = text ? text->toStdString() : "<missing>";
        // The status is announced once even when the outcome is none.
        EXPECT_EQ(status.count(), 1) << label;
        EXPECT_EQ(access().status(), SecurityScopedFolderBookmarkStatus::none()) << label;
        EXPECT_FALSE(access().isGranted()) << label;
        EXPECT_EQ(access().bookmarkBase64(), std::nullopt) << label;
        EXPECT_EQ(Platform::UserDefaults::standard()->stringForKey(QStringLiteral("folderBookmark")),
                  QString())
            << label;
    }
}

TEST_F(FolderAccessTest, ChoosingAnotherFolderIsTheWrongFolderAndShowsAsErrorOneTurnLater) {
    const QString subfolder = m_env.shortcutsFolder() + QStringLiteral("/Sub");
    QDir().mkpath(subfolder);
    // One folder above the right one and one inside it: containing the Shortcuts folder or lying
    // within it is not enough, the choice must be that folder itself.
    for (const QString& chosen : {m_env.home() + QStringLiteral("/Library"), subfolder}) {
        // Drops the previous round's instance, whose error status would otherwise satisfy this
        // round's checks.
        ShortcutsFolderAccess::resetSharedForTesting();
        nextTurn();
        m_env.openPanel().chooseNext(chosen);
        auto task = access().requestFolderAccess();
        // The panel shows in a following turn and answers in the one after; the status follows them.
        m_env.clock().runUntilIdle();
        ASSERT_TRUE(task.isFinished());
        EXPECT_EQ(task.value(), FolderAccessRequestResult::failure(BookmarkError::wrongFolder))
            << chosen.toStdString();
        EXPECT_EQ(access().status().kind(), SecurityScopedFolderBookmarkStatus::Kind::error);
        EXPECT_EQ(access().status().underlyingError()->description(),
                  QStringLiteral("This is not the right folder. Try again and make sure you don't change the "
                                 "folder before granting permission."));
        EXPECT_FALSE(access().isGranted());
        EXPECT_EQ(m_env.storedFolderBookmark(), QString());
    }
}

TEST_F(FolderAccessTest, TheWrongFolderStatusFollowsTheAnswerByOneTurn) {
    nextTurn();
    auto task = access().requestFolderAccess();
    // No answer is queued, so the panel stays open after this and the test can answer it by hand.
    nextTurn();
    ASSERT_TRUE(m_env.openPanel().isWaiting());
    m_env.openPanel().answerPending({Platform::PanelResponse::OK, m_env.home()});
    // The answer alone leaves the status untouched; code reading it in this turn still sees the
    // old one.
    EXPECT_EQ(access().status(), SecurityScopedFolderBookmarkStatus::none());
    nextTurn();
    EXPECT_EQ(task.value(), FolderAccessRequestResult::failure(BookmarkError::wrongFolder));
    EXPECT_EQ(access().status(),
              SecurityScopedFolderBookmarkStatus::error(toError(BookmarkError::wrongFolder)));
}

TEST_F(FolderAccessTest, FailedRequestsLeaveTheGrantAsItWas) {
    grantFromEarlierRun();
    const auto bookmark = access().bookmarkBase64();
    // The granted folder is gone, so the panel is shown; the answers below all fail.
    replaceShortcutsFolder();
    // The replacement goes too, so nothing is left at the path while the original survives under
    // its "-old" name.
    ASSERT_TRUE(QDir(m_env.shortcutsFolder()).removeRecursively());

    // Cancel wins even when a folder comes with it, and OK without a folder counts as cancelled.
    // The last answer names the right path, so it is not wrongFolder, but nothing there can be
    // read.
    const struct {
        Platform::OpenPanelResult answer;
        BookmarkError expected;
    } cases[] = {
        {{Platform::PanelResponse::Cancel, std::nullopt}, BookmarkError::userCancelledPermissionsDialog},
        {{Platform::PanelResponse::Cancel, m_env.shortcutsFolder()},
         BookmarkError::userCancelledPermissionsDialog},
        {{Platform::PanelResponse::OK, std::nullopt}, BookmarkError::userCancelledPermissionsDialog},
        {{Platform::PanelResponse::OK, m_env.shortcutsFolder()}, BookmarkError::unableToRead},
    };
    for (const auto& testCase : cases) {
        m_env.openPanel().answerNext(testCase.answer);
        QSignalSpy status(&access(), &ShortcutsFolderAccess::statusChanged);
        EXPECT_EQ(request(), FolderAccessRequestResult::failure(testCase.expected));
        // A failure other than the wrong folder is reported only through the result; an error
        // status here would replace the existing grant.
        EXPECT_EQ(status.count(), 0);
        EXPECT_TRUE(access().isGranted());
        EXPECT_EQ(access().bookmarkBase64(), bookmark);
        EXPECT_EQ(m_env.storedFolderBookmark(), *bookmark);
    }
    EXPECT_EQ(localizedDescription(BookmarkError::userCancelledPermissionsDialog),
              QStringLiteral("Folder access was not granted."));
    EXPECT_EQ(localizedDescription(BookmarkError::unableToRead),
              QStringLiteral("Quillet couldn't read the Shortcuts folder."));
}

TEST_F(FolderAccessTest, ARequestWhileTheGrantedFolderIsReadableShowsNothingAndChangesNothing) {
    grantFromEarlierRun();
    QSignalSpy status(&access(), &ShortcutsFolderAccess::statusChanged);
    QSignalSpy bookmark(&access(), &ShortcutsFolderAccess::bookmarkBase64Changed);

    EXPECT_TRUE(request().isSuccess());
    // No answer was queued either, so a panel would have left the request unfinished and failed
    // the check in request().
    EXPECT_TRUE(m_env.openPanel().requests().empty());
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(bookmark.count(), 0);
}

TEST_F(FolderAccessTest, RevokingErasesTheBookmarkAndPublishesNoneOneTurnLater) {
    grantFromEarlierRun();
    access().setBookmarkBase64(std::nullopt);
    access().setBookmarkURL(std::nullopt);
    // The stored text is erased immediately, whereas isGranted() keeps reporting the old grant
    // until the turn ends.
    EXPECT_EQ(m_env.storedFolderBookmark(), QString());
    EXPECT_TRUE(access().isGranted());
    nextTurn();
    EXPECT_FALSE(access().isGranted());
    EXPECT_EQ(access().status(), SecurityScopedFolderBookmarkStatus::none());
}

TEST_F(FolderAccessTest, AssigningTheSameTextNotifiesNobodyButPublishesTheGrantAgain) {
    grantFromEarlierRun();
    // The first grant has already logged a queue reset; without clearing, the last check would
    // pass on that old message.
    m_log.clear();
    QSignalSpy bookmark(&access(), &ShortcutsFolderAccess::bookmarkBase64Changed);
    QSignalSpy status(&access(), &ShortcutsFolderAccess::statusChanged);
    QSignalSpy granted(&access(), &ShortcutsFolderAccess::isGrantedChanged);

    access().setBookmarkBase64(access().bookmarkBase64());
    nextTurn();
    EXPECT_EQ(bookmark.count(), 0);
    // The status is published again, but isGranted was true before and stays true, so its own
    // signal is not sent.
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(granted.count(), 0);
    EXPECT_TRUE(
        m_log.messages("QuilletDB").contains(QStringLiteral("Database queue reset for re-initialization")));
}

TEST_F(FolderAccessTest, WithFolderAccessRunsTheBodyInsideProvenAccessAndAlwaysStopsIt) {
    const auto& counts = Platform::SecurityScopedAccess::shared();
    try {
        access().withFolderAccess([] { ADD_FAILURE() << "ran without access"; });
        ADD_FAILURE() << "no error without a grant";
    } catch (const ErrorException& error) {
        EXPECT_EQ(error.error(), toError(BookmarkError::unableToRead));
    }
    // Without a bookmark there is nothing to start, so the refusal comes before any access is
    // opened.
    EXPECT_EQ(counts.startCount(), 0);

    m_env.storeFolderBookmark();
    ShortcutsFolderAccess::resetSharedForTesting();
    // No turn has run since the reset, so the grant is not published yet: the call relies on the
    // bookmark and its own proof, not on isGranted().
    const int value = access().withFolderAccess([&] {
        // One, not two: the access opened for the proof has been stopped before the body runs.
        EXPECT_EQ(counts.activeCount(m_env.shortcutsFolder()), 1);
        return 42;
    });
    EXPECT_EQ(value, 42);
    // Proof (start, list, stop), then the use (start, body, stop).
    EXPECT_EQ(counts.startCount(), 2);
    EXPECT_EQ(counts.stopCount(), 2);

    // The body's exception reaches the caller with its own type, after access has been stopped.
    // The explicit int is needed because a lambda that only throws would return void.
    EXPECT_THROW(access().withFolderAccess([]() -> int { throw std::runtime_error("body failed"); }),
                 std::runtime_error);
    EXPECT_EQ(counts.activeCount(m_env.shortcutsFolder()), 0);
}

TEST_F(FolderAccessTest, TheAsynchronousFormStopsAccessWhenTheBodysTaskEnds) {
    m_env.storeFolderBookmark();
    const auto& counts = Platform::SecurityScopedAccess::shared();
    auto use = access().withFolderAccessAsync([]() -> Task<void> { co_await Concurrency::sleep(3); });
    // Access opens during the call itself, without a turn, and stays open while the body sleeps.
    EXPECT_EQ(counts.activeCount(m_env.shortcutsFolder()), 1);
    m_env.clock().advance(3);
    ASSERT_TRUE(use.isFinished());
    EXPECT_EQ(counts.activeCount(m_env.shortcutsFolder()), 0);

    replaceShortcutsFolder();
    ASSERT_TRUE(QDir(m_env.shortcutsFolder()).removeRecursively());
    // The call does not throw. The refusal is stored in a task that is already finished and comes
    // out when its value is read.
    auto refused = access().withFolderAccessAsync([]() -> Task<void> { co_return; });
    ASSERT_TRUE(refused.isFinished());
    EXPECT_THROW(refused.value(), ErrorException);
}
