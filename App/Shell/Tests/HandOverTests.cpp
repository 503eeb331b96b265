/*
 * Checks how a start decides between handing its request to a running instance, going on by itself
 * and giving up with a status. An empty result means that the start goes on, and a number is the
 * exit status it ends with. Real servers in the private runtime folder receive the requests, and
 * serveWhile keeps them answering while the start under test runs in the same process. Where the
 * instance lock matters, a callback supplies its result, so a race plays out in a fixed order.
 */
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "Platform/SingleInstance/SingleInstanceServer.h"
#include "Platform/SingleInstance/Testing/ServeWhile.h"
#include "Shell/HandOver.h"

using Platform::SingleInstanceServer;
using Platform::Testing::serveWhile;
using StartResult = SingleInstanceServer::StartResult;
using namespace std::chrono_literals;

namespace {

// A start's command line, as main() gets it.
std::optional<int> startWith(std::vector<QByteArray> arguments) {
    // The program name takes the first place, as in a real command line, so an empty list still
    // gives a count of 1. It is inserted before any pointer is taken, because the pointers must
    // refer to the finished list.
    arguments.insert(arguments.begin(), QByteArray("quillet"));
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) {
        // data() gives writable, null-terminated bytes and detaches them from the caller's copy,
        // so the table of cases cannot be changed through argv. The pointers hold until this
        // function returns, since it owns the arguments.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return HandOver::beforeStarting(static_cast<int>(arguments.size()), argv.data());
}

// Creates the folder if needed, so some tests call this only for that effect. The check is an
// EXPECT because a function that returns a value cannot use ASSERT.
QString runtimeFolder() {
    const auto folder = Platform::PrivateRuntimeFolder::location();
    std::string reason;
    EXPECT_TRUE(Platform::PrivateRuntimeFolder::ensure(folder, &reason)) << reason;
    return QString::fromStdString(folder.string());
}

} // namespace

TEST(HandOver, AStartWhileAnInstanceListensHandsItsRequestOverAndEnds) {
    SingleInstanceServer server(runtimeFolder());
    ASSERT_EQ(server.start(), SingleInstanceServer::StartResult::Listening);
    QSignalSpy urls(&server, &SingleInstanceServer::urlsReceived);
    QSignalSpy reopens(&server, &SingleInstanceServer::reopenRequested);

    struct Case {
        std::vector<QByteArray> arguments;
        std::optional<int> status;
        QStringList urls;
        int reopens;
    };
    // Arguments the start cannot use are left to the application, which says why they were refused.
    const Case cases[] = {
        {{"quillet://workflows?x-success=cb://x", "quillet://run-workflow?id=WF-1"},
         0,
         {QStringLiteral("quillet://workflows?x-success=cb://x"),
          QStringLiteral("quillet://run-workflow?id=WF-1")},
         0},
        {{}, 0, {}, 1},
        {{"--no-such-option"}, std::nullopt, {}, 0},
        {{"https://example.org"}, std::nullopt, {}, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.arguments.empty() ? "no arguments" : testCase.arguments.front().toStdString());
        urls.clear();
        reopens.clear();
        // Server and start share this process, so the server has to go on handling events while
        // the start waits for its answer.
        EXPECT_EQ(serveWhile([&testCase] { return startWith(testCase.arguments); }), testCase.status);
        // Both URLs of the first case must arrive in one signal as one list, in the order given.
        // No signal counts as an empty list.
        EXPECT_EQ(urls.isEmpty() ? QStringList() : urls.first().first().toStringList(), testCase.urls);
        EXPECT_EQ(reopens.size(), testCase.reopens);
    }
}

TEST(HandOver, AStartWithNoInstanceListeningGoesOn) {
    runtimeFolder();
    EXPECT_EQ(startWith({"quillet://workflows"}), std::nullopt);
    EXPECT_EQ(startWith({}), std::nullopt);
}

// Two first starts that race: the one that finds the instance lock taken hands its request to the other,
// which took the lock a moment before and begins to listen only while this one already tries it.
TEST(HandOver, AStartThatLostTheRaceHandsItsRequestToTheWinnerOnceItListens) {
    const QString folder = runtimeFolder();
    SingleInstanceServer winner(folder);
    QSignalSpy urls(&winner, &SingleInstanceServer::urlsReceived);
    const auto options =
        std::get<LaunchOptions>(LaunchOptions::parse({QStringLiteral("quillet://workflows")}));

    // Counted up on the loser's thread and read on this one, hence atomic. It is declared before
    // the future, whose destructor waits for that thread, so it outlives the thread even when an
    // assertion ends the test early.
    std::atomic<int> pauses = 0;
    auto loser = std::async(std::launch::async, [&] {
        return HandOver::listenOrHandOver(
            folder, options, [] { return StartResult::AnotherInstanceRunning; }, 10s,
            [&pauses] { ++pauses; });
    });
    // The winner listens only once the loser found nobody listening.
    const QDeadlineTimer deadline(10s);
    while (pauses == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_GT(pauses, 0);
    ASSERT_EQ(winner.start(), StartResult::Listening);
    EXPECT_EQ(serveWhile([&loser] { return loser.get(); }), 0);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.first().first().toStringList(), options.urls);
}

// Without anyone listening: what the instance lock says, try after try, settles the start.
TEST(HandOver, AStartThatCannotReachTheLockHolderListensOnceFreeOrGivesUp) {
    runtimeFolder();
    const auto options = std::get<LaunchOptions>(LaunchOptions::parse({}));
    // In \"holder ended\" the lock is taken twice and free on the third try, giving three tries
    // and no status. With a patience of 0 ms a single refused try is enough to give up with status
    // 4, while a failure to listen ends at once with 1.
    struct Case {
        const char* name;
        std::vector<StartResult> tries;
        std::chrono::milliseconds patience;
        std::optional<int> status;
        size_t triesMade;
    };
    const auto taken = StartResult::AnotherInstanceRunning;
    const Case cases[] = {
        {"free at once", {StartResult::Listening}, 10s, std::nullopt, 1},
        {"holder ended", {taken, taken, StartResult::Listening}, 10s, std::nullopt, 3},
        {"cannot listen", {taken, StartResult::Failed}, 10s, 1, 2},
        {"holder never answers", {taken}, 0ms, 4, 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::deque<StartResult> tries(testCase.tries.begin(), testCase.tries.end());
        size_t triesMade = 0;
        const auto listen = [&] {
            ++triesMade;
            const StartResult result = tries.front();
            // The last result stays in the queue and is repeated, so a try too many shows up as a
            // wrong count instead of reading from an empty queue.
            if (tries.size() > 1) {
                tries.pop_front();
            }
            return result;
        };
        // The pause does nothing, so the tries follow each other without delay.
        EXPECT_EQ(HandOver::listenOrHandOver(runtimeFolder(), options, listen, testCase.patience, [] {}),
                  testCase.status);
        EXPECT_EQ(triesMade, testCase.triesMade);
    }
}
