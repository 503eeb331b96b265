/*
 * Tests the shared URL opener, the desktop opener's failures and the limit on an address's length.
 * Replacing the shared opener affects the whole process, so the first test puts the default back
 * at the end. The desktop opener is expected to fail for want of a desktop session, so these tests
 * need an environment without one.
 */
#include <QProcess>

#include <gtest/gtest.h>

#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/Workspace/DesktopURLOpener.h"
#include "Platform/Workspace/RecordingURLOpener.h"

using namespace Platform;

TEST(URLOpener, SharedOpenerCanBeReplacedAndRestored) {
    EXPECT_NE(dynamic_cast<DesktopURLOpener*>(URLOpener::shared().get()), nullptr);

    const auto recorder = std::make_shared<RecordingURLOpener>();
    URLOpener::setShared(recorder);
    EXPECT_TRUE(URLOpener::shared()->open(QUrl(QStringLiteral("https://example.org/?ref=x"))));
    // A refused address is still recorded, which is why both appear in openedURLs() below.
    recorder->setAccepts(false);
    EXPECT_FALSE(URLOpener::shared()->open(QUrl(QStringLiteral("shortcuts://open-shortcut?id=1"))));
    EXPECT_EQ(recorder->openedURLs(), (QList<QUrl>{QUrl(QStringLiteral("https://example.org/?ref=x")),
                                                   QUrl(QStringLiteral("shortcuts://open-shortcut?id=1"))}));

    // Empties the slot; the next shared() call then builds a new desktop opener.
    URLOpener::setShared(nullptr);
    EXPECT_NE(dynamic_cast<DesktopURLOpener*>(URLOpener::shared().get()), nullptr);
}

TEST(DesktopURLOpener, FailsClearlyWithoutADesktopSessionAndKeepsTheQueryOutOfTheLog) {
    UnifiedLog::LogCapture log;
    DesktopURLOpener opener;
    // The message may name only the scheme, quillet-test, and nothing of the query.
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("quillet-test://x-success?data=secret"))));
    EXPECT_FALSE(opener.open(QUrl()));
    EXPECT_EQ(log.messages("URLOpener"),
              (QStringList{QStringLiteral("No desktop session to open a quillet-test address"),
                           QStringLiteral("Not a valid address")}));
}

TEST(URLOpener, AnAddressLongerThanOneProgramArgumentIsRefusedSayingSo) {
    // "cb://x?d=" and the data: the longest address the desktop takes, and one byte more.
    const QByteArray prefix("cb://x?d=");
    // The prefix is 9 bytes, so 131062 letters follow it to reach 131071; the address below has
    // one letter more and is 131072 bytes long.
    const QUrl longest =
        QUrl::fromEncoded(prefix + QByteArray(URLOpener::longestAddress - prefix.size(), 'a'));
    const QUrl tooLong =
        QUrl::fromEncoded(prefix + QByteArray(URLOpener::longestAddress - prefix.size() + 1, 'a'));
    // Makes sure that encoding added nothing to the length, or the two addresses would not sit on
    // either side of the limit.
    ASSERT_EQ(longest.toEncoded().size(), 131071);
    EXPECT_EQ(URLOpener::lengthRefusal(longest), std::nullopt);
    const auto refusal = URLOpener::lengthRefusal(tooLong);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(URLOpener::isFailure(*refusal, URLOpener::Failure::addressTooLong));
    EXPECT_EQ(refusal->description(),
              QStringLiteral("The cb address is 131072 bytes long, over the 131071 the desktop can hand to a "
                             "program"));

    UnifiedLog::LogCapture log;
    DesktopURLOpener desktop;
    // The opener gives the length as the reason, not the missing session.
    EXPECT_EQ(desktop.tryOpen(tooLong), refusal);
    EXPECT_EQ(log.messages("URLOpener"), QStringList{refusal->description()})
        << "the data stays out of the log";

    RecordingURLOpener recorder;
    // The recording opener applies the same limit even while it accepts addresses, yet records the
    // refused one too.
    EXPECT_EQ(recorder.tryOpen(tooLong), refusal);
    EXPECT_EQ(recorder.tryOpen(longest), std::nullopt);
    recorder.setAccepts(false);
    const auto notHandled = recorder.tryOpen(longest);
    ASSERT_TRUE(notHandled.has_value());
    EXPECT_TRUE(URLOpener::isFailure(*notHandled, URLOpener::Failure::notHandled));
    // Three calls, three entries: the one refused for its length, the accepted one and the one not
    // handled.
    EXPECT_EQ(recorder.openedURLs(), (QList<QUrl>{tooLong, longest, longest}));
}

TEST(URLOpener, TheLongestAddressIsTheLongestArgumentLinuxHandsToAProgram) {
    // Checks the constant against the running kernel. 131071 letters and the terminating zero fill
    // 128 KiB exactly; one letter more makes starting the program fail, which startDetached
    // reports as false.
    EXPECT_TRUE(
        QProcess::startDetached(QStringLiteral("/bin/true"), {QString(URLOpener::longestAddress, u'a')}));
    EXPECT_FALSE(
        QProcess::startDetached(QStringLiteral("/bin/true"), {QString(URLOpener::longestAddress + 1, u'a')}));
}
