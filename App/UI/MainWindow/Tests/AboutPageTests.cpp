/*
 * Loads the About page from its QML module with a model of test links and checks what it shows,
 * what its buttons open and how its artwork reads in a light and a dark palette. The fixture swaps
 * the shared URL opener for one that records, so a click ends as an entry in a list instead of in
 * a browser. A page test calls show before it looks anything up: show builds the model and then
 * the page on top of it. The last test does without the fixture and goes through the live factory
 * and its what's-new handler.
 */
#include <memory>

#include <QAccessible>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Sleep.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Qml/DesktopPalette.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "DesktopUI/Testing/SamplePalettes.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "UI/MainWindow/AboutPageModel.h"
#include "UI/MainWindow/AboutPages.h"

// A statically linked QML plugin is left out unless something refers to it, and the page's imports
// would then fail to resolve.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindowPlugin)

namespace {

// The second address already carries a query, so the ref has to join it with & where the others
// start one with ?. The last is a bare root path.
const AboutLinks everyLink{QStringLiteral("https://example.com/quillet/history"),
                           QStringLiteral("https://example.com/thanks?lang=en"),
                           QStringLiteral("https://example.com/privacy"),
                           QStringLiteral("https://example.com/quillet"),
                           QStringLiteral("https://example.com/@bluesky"),
                           QStringLiteral("https://example.com/@mastodon"),
                           QStringLiteral("https://example.com/")};

class AboutPageTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::URLOpener::setShared(m_opener); }
    // The page is given a raw pointer to the model, so the page goes first and the model after it.
    // The shared opener is taken back last.
    void TearDown() override {
        m_harness.reset();
        m_model.reset();
        Platform::URLOpener::setShared(nullptr);
    }

    // Builds a fresh model and page, and can be called again within one test. The old page is
    // dropped before its model is replaced, since it still points at it. The contact action
    // defaults to one that finishes at once.
    void show(
        AboutLinks links, AboutPageModel::ContactAuthor contact = [] { return noReport(); }) {
        m_harness.reset();
        m_model = std::make_unique<AboutPageModel>(std::move(links), std::move(contact));
        m_harness = std::make_unique<QmlHarness>(QSize(620, 900));
        ASSERT_NE(m_harness->load(QStringLiteral("UI.MainWindow"), QStringLiteral("AboutPage"),
                                  {{QStringLiteral("model"), QVariant::fromValue<QObject*>(m_model.get())}}),
                  nullptr)
            << m_harness->errors().toStdString();
    }

    static Concurrency::Task<void> noReport() { co_return; }

    QQuickItem* item(const char* name) const { return m_harness->find(QString::fromLatin1(name)); }
    // An item the page did not make counts as hidden, the same as one that is made but invisible.
    bool shown(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }

    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    std::unique_ptr<AboutPageModel> m_model;
    std::unique_ptr<QmlHarness> m_harness;
};

} // namespace

TEST_F(AboutPageTest, ShowsTheApplicationsNameVersionAndIcon) {
    show(everyLink);
    EXPECT_EQ(item("appName")->property("text").toString(), QStringLiteral("Quillet"));
    EXPECT_EQ(item("appVersion")->property("text").toString(), AppDetails::versionWithBuild());
    QQuickItem* icon = item("appIcon");
    EXPECT_EQ(icon->width(), 96);
    EXPECT_EQ(icon->height(), 96);
    // 1 is Image.Ready: the source was found and decoded. A wrong path would end in 3,
    // Image.Error.
    EXPECT_EQ(icon->property("status").toInt(), 1) << "the artwork loads";
    EXPECT_TRUE(m_model->appIconAccessibilityLabel().startsWith(QStringLiteral("The app icon of Quillet: ")));
    EXPECT_EQ(item("madeForYou")->property("status").toInt(), 1);
}

// The signature artwork is drawn in inks that read on the window in a light and in a dark palette: its
// gradient's stops and the byline's colour.
TEST_F(AboutPageTest, TheSignatureArtworkReadsInALightAndADarkPalette) {
    // The application palette is global to the process, so it is kept here and put back after the
    // loop.
    const QPalette saved = QGuiApplication::palette();
    for (const QPalette& palette : {SamplePalettes::light(), SamplePalettes::dark()}) {
        QGuiApplication::setPalette(DesktopPalette::readable(palette));
        show(everyLink);
        QQuickItem* artwork = item("madeForYou");
        EXPECT_EQ(artwork->property("status").toInt(), 1) << "the artwork loads";
        // QFile wants a resource path after a colon and without the URL's scheme, so
        // qrc:/art/a.svg becomes :/art/a.svg.
        QFile file(QLatin1Char(':') + artwork->property("source").toUrl().path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString drawing = QString::fromUtf8(file.readAll());
        QStringList inks;
        // Catches six-digit hex colours given as a gradient's stop-color or as the fill of a text
        // element. The fill of other shapes is passed over.
        const QRegularExpression ink(QStringLiteral("(?:stop-color|<text[^>]*fill)=\"(#[0-9a-fA-F]{6})\""));
        for (const QRegularExpressionMatch& match : ink.globalMatch(drawing)) {
            inks << match.captured(1);
        }
        EXPECT_EQ(inks.size(), 3) << "two gradient stops and the byline";
        const QColor window = palette.color(QPalette::Window);
        for (const QString& name : std::as_const(inks)) {
            EXPECT_GE(DesktopPalette::contrast(QColor(name), window), DesktopPalette::minimumTextContrast)
                << name.toStdString() << " on " << window.name().toStdString();
        }
    }
    QGuiApplication::setPalette(saved);
}

TEST_F(AboutPageTest, EveryLinkOpensItsAddressWithTheRef) {
    show(everyLink);
    const struct {
        const char* item;
        const char* opened;
    } links[] = {
        {"versionHistoryLink", "https://example.com/quillet/history?ref=co.ferrowin.Quillet"},
        {"acknowledgementsLink", "https://example.com/thanks?lang=en&ref=co.ferrowin.Quillet"},
        {"privacyPolicyLink", "https://example.com/privacy?ref=co.ferrowin.Quillet"},
        {"websiteButton", "https://example.com/quillet?ref=co.ferrowin.Quillet"},
        {"blueskyButton", "https://example.com/@bluesky?ref=co.ferrowin.Quillet"},
        {"mastodonButton", "https://example.com/@mastodon?ref=co.ferrowin.Quillet"},
        {"madeForYou", "https://example.com/?ref=co.ferrowin.Quillet"},
    };
    for (const auto& link : links) {
        ASSERT_TRUE(shown(link.item)) << link.item;
        // The recorder keeps the links opened earlier, so the count from before the click shows
        // that this click added exactly one.
        const auto before = m_opener->openedURLs().size();
        m_harness->click(item(link.item));
        ASSERT_EQ(m_opener->openedURLs().size(), before + 1) << link.item;
        EXPECT_EQ(m_opener->openedURLs().last().toString(QUrl::FullyEncoded), QString::fromUtf8(link.opened))
            << link.item;
    }
}

TEST_F(AboutPageTest, AnEmptyAddressHidesItsLink) {
    show(AboutLinks{});
    for (const char* name : {"versionHistoryLink", "acknowledgementsLink", "privacyPolicyLink",
                             "websiteButton", "blueskyButton", "mastodonButton"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
    EXPECT_TRUE(shown("whatsNewButton"));
    EXPECT_TRUE(shown("contactButton"));
    m_harness->click(item("madeForYou"));
    EXPECT_TRUE(m_opener->openedURLs().isEmpty()) << "the artwork links nowhere without an address";

    // One address alone shows that a button follows its own field and not whether some link is
    // set.
    AboutLinks onlyMastodon;
    onlyMastodon.mastodon = QStringLiteral("https://example.com/@mastodon");
    show(onlyMastodon);
    EXPECT_TRUE(shown("mastodonButton"));
    EXPECT_FALSE(shown("blueskyButton"));
    EXPECT_FALSE(shown("websiteButton"));
}

TEST_F(AboutPageTest, WhatsNewOnlyAnnouncesItselfAndOpensNothing) {
    show(everyLink);
    QSignalSpy requested(m_model.get(), &AboutPageModel::whatsNewRequested);
    m_harness->click(item("whatsNewButton"));
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
}

TEST_F(AboutPageTest, TheContactButtonIsBusyUntilTheReportHasGone) {
    // The clock must be in place before the contact action sleeps, so that its two seconds pass
    // when the test says and not in real time.
    Concurrency::TestClockScope clock;
    int reports = 0;
    show(everyLink, [&reports]() -> Concurrency::Task<void> {
        ++reports;
        co_await Concurrency::sleep(2);
    });
    EXPECT_FALSE(item("contactButton")->findChild<QQuickItem*>(QStringLiteral("busyMark"))->isVisible());

    m_harness->click(item("contactButton"));
    EXPECT_TRUE(m_model->isContacting());
    m_harness->settle();
    QQuickItem* busy = nullptr;
    // More than one item can carry this name, so the visible one is looked for rather than the
    // first.
    for (QQuickItem* candidate : m_harness->findAll(QStringLiteral("busyMark"))) {
        if (candidate->isVisible()) {
            busy = candidate;
        }
    }
    ASSERT_NE(busy, nullptr) << "the busy mark shows";
    // The report is still asleep, so a second click that got through would raise the count to 2.
    m_harness->click(item("contactButton"));
    EXPECT_EQ(reports, 1) << "a busy button takes no clicks";

    clock->advance(2);
    EXPECT_FALSE(m_model->isContacting());
    m_harness->settle();
    EXPECT_FALSE(busy->isVisible());
}

TEST(AboutPageAsTheWindowBuildsIt, ReadsInfoPlistAndHandsWhatsNewToTheReleaseNotesOnceTheyAreThere) {
    QObject owner;
    AboutPageModel* model = AboutPages::livePage(&owner);
    EXPECT_FALSE(model->hasBluesky()) << "the build settings leave the addresses empty";
    EXPECT_TRUE(model->versionHistoryURL().isEmpty());
    // No handler is set yet, so this call must do nothing. The count of 1 further down shows that
    // it is not replayed later either.
    model->showWhatsNew();

    int shown = 0;
    AboutPages::setWhatsNewHandler([&shown] { ++shown; });
    model->showWhatsNew();
    EXPECT_EQ(shown, 1);
    // The handler would outlive the test while holding a reference to the local counter, so it is
    // cleared before the counter goes away.
    AboutPages::setWhatsNewHandler({});
}
