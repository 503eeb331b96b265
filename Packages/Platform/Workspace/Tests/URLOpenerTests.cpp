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
    recorder->setAccepts(false);
    EXPECT_FALSE(URLOpener::shared()->open(QUrl(QStringLiteral("shortcuts://open-shortcut?id=1"))));
    EXPECT_EQ(recorder->openedURLs(), (QList<QUrl>{QUrl(QStringLiteral("https://example.org/?ref=x")),
                                                   QUrl(QStringLiteral("shortcuts://open-shortcut?id=1"))}));

    URLOpener::setShared(nullptr);
    EXPECT_NE(dynamic_cast<DesktopURLOpener*>(URLOpener::shared().get()), nullptr);
}

TEST(DesktopURLOpener, FailsClearlyWithoutADesktopSessionAndKeepsTheQueryOutOfTheLog) {
    UnifiedLog::LogCapture log;
    DesktopURLOpener opener;
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("quillet-test://x-success?data=secret"))));
    EXPECT_FALSE(opener.open(QUrl()));
    EXPECT_EQ(log.messages("URLOpener"),
              (QStringList{QStringLiteral("No desktop session to open a quillet-test address"),
                           QStringLiteral("Not a valid address")}));
}
