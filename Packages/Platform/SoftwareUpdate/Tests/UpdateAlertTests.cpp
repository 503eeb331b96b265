/*
 * Drives the update alert from an appcast item to what the user sees and clicks. The fixture puts
 * the item into a real UpdateAlertModel, loads the QML view on it and finds the view's elements by
 * name, while a recording URL opener collects the pages that would open. The last test leaves the
 * fixture aside and checks the window presenter's life: one window, reused, whose closing is
 * reported once.
 */
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/SoftwareUpdate/Alert/UpdateAlertModel.h"
#include "Platform/SoftwareUpdate/Alert/WindowUpdateAlertPresenter.h"
#include "Platform/SoftwareUpdate/Tests/FeedFixtures.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/MarkdownExtensions/Testing/OutsideImages.h"

// Statically linked QML plugins need this reference; without it the linker can drop them and the
// module's import fails.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Platform_SoftwareUpdate_AlertPlugin)

using namespace Platform::SoftwareUpdate;

namespace {

// Version 120 is newer than the host's build 100. Both a file and an information address are set,
// so a test can tell which of them the download button opens. The format is the caller's, and
// nullopt stands for a feed that names none.
AppcastItem release(const std::optional<QString>& format) {
    AppcastItem item;
    item.host = FeedFixtures::host();
    item.versionString = QStringLiteral("120");
    item.displayVersionString = QStringLiteral("1.2");
    item.itemDescription = QStringLiteral("## Faster\n\n- The menu opens **at once**");
    item.itemDescriptionFormat = format;
    item.fileURL = QUrl(QStringLiteral("https://downloads.example.com/Quillet-1.2.tar.gz"));
    item.infoURL = QUrl(QStringLiteral("https://quillet.example.com/releases/1.2"));
    return item;
}

class UpdateAlertTest : public ::testing::Test {
protected:
    // The opener is shared by the whole process, so TearDown() takes the recorder out again before
    // the next test.
    void SetUp() override { Platform::URLOpener::setShared(opener); }
    void TearDown() override { Platform::URLOpener::setShared(nullptr); }

    // The item is set before the view loads, so the first bindings already see it. A view that
    // fails to load is reported with the QML errors and returned as null, which callers assert on.
    // May be called again in one test.
    QQuickItem* show(const AppcastItem& item) {
        model.setItem(item);
        QQuickItem* view =
            harness.load(QStringLiteral("Platform.SoftwareUpdate.Alert"), QStringLiteral("UpdateAlertView"),
                         {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}});
        EXPECT_NE(view, nullptr) << harness.errors().toStdString();
        harness.settle();
        return view;
    }
    // The element must exist in the loaded view, since the result of find() is used unchecked.
    QString textOf(const char* name) {
        return harness.find(QLatin1String(name))->property("text").toString();
    }

    std::shared_ptr<Platform::RecordingURLOpener> opener = std::make_shared<Platform::RecordingURLOpener>();
    // Declared before the harness and so destroyed after it: the view is given a plain pointer to
    // this model.
    UpdateAlertModel model;
    QmlHarness harness{QSize(560, 440)};
};

} // namespace

TEST_F(UpdateAlertTest, ShowsTheVersionsAndMarkdownNotes) {
    ASSERT_TRUE(show(release(QStringLiteral("markdown"))));
    EXPECT_EQ(textOf("title"), QStringLiteral("A new version of Quillet is available"));
    // The old version comes from the item's host, whose display version is 1.0, and the new one
    // from the item itself.
    EXPECT_EQ(textOf("versions"), QStringLiteral("Quillet 1.2 is now available — you have 1.0."));
    EXPECT_TRUE(harness.find(QStringLiteral("markdownNotes"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("plainNotes"))->isVisible());
    const QQuickItem* heading = harness.find(QStringLiteral("markdown.heading2"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->property("markup").toString(), QStringLiteral("Faster"));
}

TEST_F(UpdateAlertTest, OnlyWebLinksOfTheFeedsNotesAreLinks) {
    AppcastItem item = release(QStringLiteral("markdown"));
    // One link has a web scheme and one has not. The second must lose its target but keep its
    // text, so the sentence still reads whole.
    item.itemDescription =
        QStringLiteral("See [the guide](https://example.com/guide) or [this](file:///etc/passwd).");
    ASSERT_TRUE(show(item));
    const QString markup = harness.find(QStringLiteral("markdown.paragraph"))->property("markup").toString();
    EXPECT_TRUE(markup.contains(QStringLiteral("href=\"https://example.com/guide\"")))
        << markup.toStdString();
    EXPECT_FALSE(markup.contains(QStringLiteral("file:"))) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("this")));
}

TEST_F(UpdateAlertTest, ImagesOfTheFeedsNotesAreNeverReadAndShowAsTheirText) {
    const OutsideImages outside;
    ASSERT_TRUE(outside.error().isEmpty()) << outside.error().toStdString();
    AppcastItem item = release(QStringLiteral("markdown"));
    item.itemDescription = outside.markdown();
    ASSERT_TRUE(show(item));
    // The notes may be split into several paragraphs, so their markup is joined before it is
    // judged.
    QString shown;
    for (const QQuickItem* paragraph : harness.findAll(QStringLiteral("markdown.paragraph"))) {
        shown += paragraph->property("markup").toString();
    }
    EXPECT_EQ(outside.faultsIn(shown), QStringList()) << shown.toStdString();
    // Drawn, as a reader sees them; a request, were one sent, would arrive within the wait.
    harness.grab();
    // The wait ends early once a connection arrives, so a false result means that the full 500 ms
    // passed without one.
    EXPECT_FALSE(QTest::qWaitFor([&outside] { return outside.connections() > 0; }, 500));
}

TEST_F(UpdateAlertTest, NotesInAnyOtherFormatAreShownAsPlainText) {
    // No format, a plain one and HTML all take the plain path; only "markdown" is rendered. The
    // text must appear with its markup characters, and Qt::PlainText keeps the element from
    // interpreting tags.
    for (const std::optional<QString>& format :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("plain-text")),
          std::optional<QString>(QStringLiteral("html"))}) {
        ASSERT_TRUE(show(release(format)));
        EXPECT_FALSE(harness.find(QStringLiteral("markdownNotes"))->isVisible());
        EXPECT_TRUE(harness.find(QStringLiteral("plainNotes"))->isVisible());
        EXPECT_EQ(textOf("plainNotes"), QStringLiteral("## Faster\n\n- The menu opens **at once**"));
        EXPECT_EQ(harness.find(QStringLiteral("plainNotes"))->property("textFormat").toInt(), Qt::PlainText);
    }
}

TEST_F(UpdateAlertTest, DownloadOpensTheHttpsReleasePageAndClosesLaterOnlyCloses) {
    int attention = 0;
    model.setAttentionHandler([&attention] { ++attention; });
    ASSERT_TRUE(show(release(QStringLiteral("markdown"))));
    int closeRequests = 0;
    // Only a counter is connected here, so the view stays loaded after the first request and can
    // be clicked again.
    QObject::connect(&model, &UpdateAlertModel::closeRequested, [&closeRequests] { ++closeRequests; });

    harness.click(harness.find(QStringLiteral("later")));
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(opener->openedURLs().isEmpty());
    EXPECT_EQ(attention, 0);

    harness.click(harness.find(QStringLiteral("download")));
    // The count runs on from the click on "later": 1 + 1 = 2. Only the download counts as
    // attention.
    EXPECT_EQ(closeRequests, 2);
    EXPECT_EQ(attention, 1);
    EXPECT_EQ(opener->openedURLs(),
              QList<QUrl>{QUrl(QStringLiteral("https://quillet.example.com/releases/1.2"))});
}

TEST_F(UpdateAlertTest, WithoutAnHttpsPageThereIsNothingToDownload) {
    AppcastItem item = release(QStringLiteral("markdown"));
    // With no file address and only an http page, neither address qualifies.
    item.fileURL.reset();
    item.infoURL = QUrl(QStringLiteral("http://quillet.example.com/releases/1.2"));
    ASSERT_TRUE(show(item));
    EXPECT_FALSE(harness.find(QStringLiteral("download"))->isEnabled());
    // Called directly because a disabled button takes no click; the model has to refuse by itself
    // as well.
    model.download();
    EXPECT_TRUE(opener->openedURLs().isEmpty());
}

TEST_F(UpdateAlertTest, RemoteNotesAreALinkToTheirHttpsPage) {
    AppcastItem item = release(std::nullopt);
    // Without a description there is no text to frame, so the notes frame hides and the link is
    // the only way to the notes.
    item.itemDescription.reset();
    item.releaseNotesURL = QUrl(QStringLiteral("https://quillet.example.com/notes/1.2"));
    ASSERT_TRUE(show(item));
    EXPECT_FALSE(harness.find(QStringLiteral("notesFrame"))->isVisible());
    harness.click(harness.find(QStringLiteral("notesPage")));
    EXPECT_EQ(opener->openedURLs(),
              QList<QUrl>{QUrl(QStringLiteral("https://quillet.example.com/notes/1.2"))});
}

TEST(WindowUpdateAlertPresenter, ShowsOneWindowAndReportsItsClosingOnce) {
    WindowUpdateAlertPresenter presenter;
    int closed = 0;
    presenter.show(
        release(QStringLiteral("markdown")), [] {}, [&closed] { ++closed; });
    ASSERT_NE(presenter.window(), nullptr);
    EXPECT_TRUE(presenter.isShowing());
    QQuickWindow* first = presenter.window();
    // Both calls pass callbacks that raise the same counter, so the count of 1 below also shows
    // that the two shows do not each report a closing.
    presenter.show(
        release(QStringLiteral("markdown")), [] {}, [&closed] { ++closed; });
    EXPECT_EQ(presenter.window(), first);

    presenter.model()->later();
    EXPECT_FALSE(presenter.isShowing());
    EXPECT_EQ(closed, 1);
    // Closing a window that later() has already closed must not report a second time.
    presenter.window()->close();
    EXPECT_EQ(closed, 1);
}
