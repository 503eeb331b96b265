/*
 * Loads the QML views into a harness, clicks or measures them, and checks their state, their
 * geometry and the URLs they open. Inner items are looked up by names such as "disclosure.title",
 * so renaming one in the QML breaks the tests that look for it. The link tests swap the shared URL
 * opener for a recording one and take it out again afterwards. Most other tests build their own
 * harness, often one per table row, so no state carries over between rows.
 */
#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QQuickItem>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/AppDetails/AppDetails.h"

// Statically linked QML plugins have to be imported by name; without these lines the QML import
// statements in the tests would not find their modules.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)

namespace {

const QString customViews = QStringLiteral("Plinth.CustomViews");

class RefLinkTest : public ::testing::Test {
protected:
    // The opener is shared by the whole process, so the recorder is put in before a test clicks
    // anything and must not stay there for the tests that follow.
    void SetUp() override { Platform::URLOpener::setShared(m_opener); }
    void TearDown() override { Platform::URLOpener::setShared(nullptr); }

    // GoogleTest builds a new fixture for each test, so the list of opened URLs starts empty each
    // time.
    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    QmlHarness m_harness;
};

} // namespace

// The second row guards the address's own encoding: if %26 were decoded to "&" on the way, the
// single item q=x%26y would split in two. The third has no query, so ref follows "?" directly.
TEST_F(RefLinkTest, ClickingOpensTheAddressWithRefAfterItsOwnItems) {
    const struct {
        const char* address;
        const char* opened;
    } cases[] = {
        {"https://example.com/help?topic=tags&lang=en",
         "https://example.com/help?topic=tags&lang=en&ref=co.ferrowin.Quillet"},
        {"https://example.com/a%20b?q=x%26y", "https://example.com/a%20b?q=x%26y&ref=co.ferrowin.Quillet"},
        {"https://example.com", "https://example.com?ref=co.ferrowin.Quillet"},
    };
    // The expected URLs spell the identifier out, so a different one stops the test here instead
    // of failing each row with a less clear message.
    ASSERT_EQ(AppDetails::bundleIdentifier(), QStringLiteral("co.ferrowin.Quillet"));
    for (const auto& entry : cases) {
        QQuickItem* link = m_harness.load(customViews, QStringLiteral("RefLink"),
                                          {{QStringLiteral("title"), QStringLiteral("Website")},
                                           {QStringLiteral("url"), QString::fromUtf8(entry.address)}});
        ASSERT_NE(link, nullptr) << m_harness.errors().toStdString();
        EXPECT_EQ(link->property("text").toString(), QStringLiteral("Website"));
        m_harness.click(link);
        // last() must not be called on an empty list, so a click that opened nothing ends the test
        // here and names the address.
        ASSERT_FALSE(m_opener->openedURLs().isEmpty()) << entry.address;
        EXPECT_EQ(m_opener->openedURLs().last().toString(QUrl::FullyEncoded),
                  QString::fromUtf8(entry.opened));
    }
    // One recorder serves all three rows, so a total of 3 means that each click opened its URL
    // exactly once.
    EXPECT_EQ(m_opener->openedURLs().size(), 3);
}

TEST_F(RefLinkTest, AnAddressThatIsNoURLOpensNothing) {
    // Created before the view loads, so it also catches messages written while the view is being
    // set up.
    Platform::UnifiedLog::LogCapture log;
    QQuickItem* link = m_harness.load(customViews, QStringLiteral("RefLink"),
                                      {{QStringLiteral("title"), QStringLiteral("Broken")},
                                       {QStringLiteral("url"), QStringLiteral("not an address")}});
    ASSERT_NE(link, nullptr) << m_harness.errors().toStdString();
    m_harness.click(link);
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
    // The whole list is compared, so logging the same bad address twice would fail as well.
    EXPECT_EQ(log.messages("RefLink"), QStringList{QStringLiteral("Unable to open URL not an address")});
    EXPECT_TRUE(log.messages("Links").isEmpty());
}

// The first rectangle is 10 high. Shown, the wrapper adds its child's 20 and the last rectangle
// starts at 30; hidden, it is left out of the column and the last one moves up to 10.
TEST(ShowInDebugOnlyTest, HiddenItTakesNoSpaceInAColumn) {
    const struct {
        bool shown;
        qreal belowY;
    } cases[] = {{false, 10}, {true, 30}};
    for (const auto& entry : cases) {
        QmlHarness harness;
        const QByteArray qml =
            QStringLiteral("import QtQuick\nimport Plinth.CustomViews\n"
                           "Column { Rectangle { width: 50; height: 10 }\n"
                           "  ShowInDebugOnly { shown: %1; Rectangle { width: 40; height: 20 } }\n"
                           "  Rectangle { objectName: \"below\"; width: 50; height: 10 } }\n")
                .arg(entry.shown ? QStringLiteral("true") : QStringLiteral("false"))
                .toUtf8();
        ASSERT_NE(harness.loadQml(qml), nullptr) << harness.errors().toStdString();
        QQuickItem* wrapper = harness.find(QStringLiteral("showInDebugOnly"));
        ASSERT_NE(wrapper, nullptr);
        // The wrapper takes its size from its child, 40 by 20, and must shrink to 0 by 0 rather
        // than merely turn invisible.
        EXPECT_EQ(wrapper->height(), entry.shown ? 20 : 0);
        EXPECT_EQ(wrapper->width(), entry.shown ? 40 : 0);
        EXPECT_EQ(wrapper->isVisible(), entry.shown);
        EXPECT_EQ(harness.find(QStringLiteral("below"))->y(), entry.belowY);
    }
}

// No value is given for `shown`, so its default is what gets tested. The root item exposes
// BuildFlavor.isDebug beside it, which tells a wrong flavour from a wrapper that ignores the
// flavour.
TEST(ShowInDebugOnlyTest, FollowsTheBuildFlavourUnlessTold) {
    QmlHarness harness;
    const QByteArray qml = "import QtQuick\nimport DesktopUI\nimport Plinth.CustomViews\n"
                           "Item { property bool debug: BuildFlavor.isDebug; ShowInDebugOnly { } }\n";
    ASSERT_NE(harness.loadQml(qml), nullptr) << harness.errors().toStdString();
#ifdef NDEBUG
    // The expected value follows how this test itself is compiled, so the QML side has to be built
    // with the same NDEBUG setting.
    const bool debugBuild = false;
#else
    const bool debugBuild = true;
#endif
    EXPECT_EQ(harness.root()->property("debug").toBool(), debugBuild);
    EXPECT_EQ(harness.find(QStringLiteral("showInDebugOnly"))->property("shown").toBool(), debugBuild);
}

TEST(TitleClickableDisclosureGroupTest, ClickingTheTitleOpensAndClosesIt) {
    QmlHarness harness;
    QQuickItem* group = harness.load(customViews, QStringLiteral("TitleClickableDisclosureGroup"),
                                     {{QStringLiteral("title"), QStringLiteral("**Why** this?")},
                                      {QStringLiteral("mdContent"), QStringLiteral("Because *reasons*.")}});
    ASSERT_NE(group, nullptr) << harness.errors().toStdString();
    QQuickItem* title = harness.find(QStringLiteral("disclosure.title"));
    QQuickItem* content = harness.find(QStringLiteral("disclosure.content"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(content, nullptr);
    // Measured before the first click, because the second click must bring back exactly this
    // height.
    const qreal closedHeight = group->height();
    EXPECT_FALSE(group->property("expanded").toBool());
    EXPECT_FALSE(content->isVisible());

    harness.click(title);
    EXPECT_TRUE(group->property("expanded").toBool());
    EXPECT_TRUE(content->isVisible());
    // Empty content takes 8 by itself, as the next test shows, so growing by more than 8 means
    // that the text takes up room too.
    EXPECT_GT(group->height(), closedHeight + 8);

    harness.click(title);
    EXPECT_FALSE(group->property("expanded").toBool());
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(group->height(), closedHeight);
}

// With no text, the content item still becomes visible and keeps a height of 8, so opening the
// group has a visible effect.
TEST(TitleClickableDisclosureGroupTest, AnEmptyContentOpensToAnEmptyArea) {
    QmlHarness harness;
    QQuickItem* group = harness.load(
        customViews, QStringLiteral("TitleClickableDisclosureGroup"),
        {{QStringLiteral("title"), QStringLiteral("Empty")}, {QStringLiteral("mdContent"), QString()}});
    ASSERT_NE(group, nullptr) << harness.errors().toStdString();
    harness.click(harness.find(QStringLiteral("disclosure.title")));
    QQuickItem* content = harness.find(QStringLiteral("disclosure.content"));
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(content->height(), 8);
}

TEST(GoldSymbolInLaurelsTest, IsThirtySixHighAndDescribesItsLabel) {
    // The heights lie below, at and above 36, so the layout is seen neither squeezing the view nor
    // stretching it. The width, by contrast, follows the container's 300.
    for (const int containerHeight : {10, 36, 200}) {
        QmlHarness harness;
        const QByteArray qml =
            QStringLiteral("import QtQuick\nimport QtQuick.Layouts\nimport Plinth.CustomViews\n"
                           "ColumnLayout { width: 300; height: %1\n"
                           "  GoldSymbolInLaurels { Layout.fillWidth: true; systemName: "
                           "\"star.fill\"; label: \"Top rated\" } }\n")
                .arg(containerHeight)
                .toUtf8();
        ASSERT_NE(harness.loadQml(qml), nullptr) << harness.errors().toStdString();
        QQuickItem* laurels = harness.find(QStringLiteral("goldSymbolInLaurels"));
        ASSERT_NE(laurels, nullptr);
        EXPECT_EQ(laurels->height(), 36) << containerHeight;
        EXPECT_EQ(laurels->width(), 300);
        const QList<QQuickItem*> symbols = harness.findAll(QStringLiteral("symbol"));
        // The checks below index three symbols from left to right, so any other count has to stop
        // the test first.
        ASSERT_EQ(symbols.size(), 3);
        // The laurels overlap the middle glyph by 2.
        EXPECT_EQ(symbols[1]->x(), symbols[0]->x() + symbols[0]->width() - 2);
        // For example, a middle symbol at x 20 with a width of 30 puts the right one at 48, not
        // 50.
        EXPECT_EQ(symbols[2]->x(), symbols[1]->x() + symbols[1]->width() - 2);
    }
    QmlHarness harness;
    QQuickItem* laurels = harness.load(customViews, QStringLiteral("GoldSymbolInLaurels"),
                                       {{QStringLiteral("systemName"), QStringLiteral("star.fill")},
                                        {QStringLiteral("label"), QStringLiteral("Top rated")}});
    ASSERT_NE(laurels, nullptr) << harness.errors().toStdString();
    // Asks for the interface that assistive tools use, so the name checked is the one a screen
    // reader receives.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(laurels);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              QStringLiteral("A compound icon: Top rated, embedded in laurels"));
}

// Two sizes are tried, so a fixed height that happens to suit one font size cannot pass.
TEST(SymbolTest, TakesTheHeightOfItsFontAndSitsOnItsBaseline) {
    for (const int pixelSize : {12, 26}) {
        QmlHarness harness;
        QQuickItem* symbol =
            harness.loadQml(QStringLiteral("import QtQuick\nimport Plinth.CustomViews\n"
                                           "Symbol { systemName: \"info.circle\"; font.pixelSize: %1 }\n")
                                .arg(pixelSize)
                                .toUtf8());
        ASSERT_NE(symbol, nullptr) << harness.errors().toStdString();
        // Only the pixel size is set, just as in the QML, so both sides should use the default
        // family and their metrics can be compared. The tolerance of 1 leaves room for rounding.
        QFont font;
        font.setPixelSize(pixelSize);
        const QFontMetricsF metrics(font);
        EXPECT_NEAR(symbol->height(), metrics.height(), 1) << pixelSize;
        EXPECT_NEAR(symbol->baselineOffset(), metrics.ascent(), 1) << pixelSize;
        EXPECT_EQ(symbol->property("status").toInt(), 1) << pixelSize; // Image.Ready
    }
}
