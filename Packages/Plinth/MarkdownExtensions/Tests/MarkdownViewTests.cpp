/*
 * Loads Markdown views in a real Qt Quick window and checks what a reader would see and do: fonts,
 * positions, selection, the clipboard and links. A test shows a text through the fixture, finds
 * the drawn items by names such as markdown.paragraph, and reads their properties or sends mouse
 * and key events to the window. Sizes rest on a 12 pt font, taken as 16 px. Tests that follow
 * links put a recording opener in the shared place first and take it out again at the end.
 */
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/Workspace/RecordingURLOpener.h"

// Statically linked QML plugins have to be imported by name, or the import lines in the QML below
// would not find their modules.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)

namespace {

// A Markdown view with the localized texts' theme, as window roots set it up.
QByteArray themedView(const char* extra = "") {
    // The extra text is placed inside the braces, after the common properties, so it can set
    // further properties of the view.
    return QByteArray("import QtQuick\nimport Plinth.MarkdownExtensions\n"
                      "MarkdownView { width: 300; theme: LocalizedMarkdown.theme; font.pointSize: 12; ") +
           extra + " }\n";
}

QFont fontOf(QQuickItem* item) {
    return item->property("font").value<QFont>();
}

// The text a block shows, as the reader sees it.
QString shownText(QQuickItem* item) {
    // Asks the item for its plain text from position 0 to its length, so markup is left out and
    // the result can be compared with selectedText.
    QString text;
    QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                              Q_ARG(int, item->property("length").toInt()));
    return text;
}

// Presses at the start of an item's first line and releases at the end of it, as a reader selecting it.
void dragAcross(QQuickWindow& window, QQuickItem* item) {
    // One pixel in from either side and 4 px down stays within the item and on its first line,
    // which is enough for the one-line blocks used here.
    const QPoint start = item->mapToScene(QPointF(1, 4)).toPoint();
    const QPoint end = item->mapToScene(QPointF(item->width() - 1, 4)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, start);
    // The stop halfway gives the text edit a move to start its selection with, before the pointer
    // reaches the end.
    QTest::mouseMove(&window, (start + end) / 2);
    QTest::mouseMove(&window, end);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, end);
}

// Each text is short enough for one line, as dragAcross needs. The list item and the quote hold
// paragraphs of their own, so they have no entry in the names below.
const QString everyBlockKind =
    QStringLiteral("## Faster\n\nTags *load* sooner.\n\n```\nquillet_cli list\n```\n\n"
                   "| Tag |\n|---|\n| Mail |\n\n- Quicker menu\n\n> Thanks, testers\n");
const QStringList textBlockNames = {
    QStringLiteral("markdown.heading2"),
    QStringLiteral("markdown.paragraph"),
    QStringLiteral("markdown.codeText"),
    QStringLiteral("markdown.tableCellText"),
};

// The harness is a member, and the test framework makes a new fixture for each test, so no view is
// carried over from one test to the next.
class MarkdownViewTest : public ::testing::Test {
protected:
    QQuickItem* show(const QString& markdown, const char* extra = "") {
        // The Markdown is handed over as a property value, not pasted into the QML, so its quotes
        // and line breaks need no escaping.
        QQuickItem* view = m_harness.loadQml(themedView(extra), {{QStringLiteral("markdown"), markdown}});
        EXPECT_NE(view, nullptr) << m_harness.errors().toStdString();
        return view;
    }

    QmlHarness m_harness;
};

} // namespace

TEST_F(MarkdownViewTest, HeadingsAreSemiboldAtTheirShareOfTheBodySize) {
    ASSERT_TRUE(show(
        QStringLiteral("# One\n\n## Two\n\n### Three\n\n#### Four\n\n##### Five\n\n###### Six\n\nBody")));
    const QFont body = fontOf(m_harness.find(QStringLiteral("markdown.paragraph")));
    EXPECT_DOUBLE_EQ(body.pointSizeF(), 12);
    // The same numbers as the localized theme's heading scales. Level 3, for one, must be 12 *
    // 1.17 = 14.04 pt.
    const double scales[] = {2, 1.7, 1.17, 1, 0.83, 0.67};
    for (int level = 1; level <= 6; ++level) {
        QQuickItem* heading = m_harness.find(QStringLiteral("markdown.heading%1").arg(level));
        ASSERT_NE(heading, nullptr) << level;
        EXPECT_NEAR(fontOf(heading).pointSizeF(), body.pointSizeF() * scales[level - 1], 1e-9) << level;
        EXPECT_EQ(fontOf(heading).weight(), QFont::DemiBold) << level;
    }
    EXPECT_EQ(body.weight(), QFont::Normal);
}

TEST_F(MarkdownViewTest, OnlyTheHeaderRowOfATableIsSemibold) {
    ASSERT_TRUE(show(QStringLiteral("| Name | Count |\n|---|---|\n| apples | 3 |\n| pears | 4 |\n")));
    const QList<QQuickItem*> cells = m_harness.findAll(QStringLiteral("markdown.tableCell"));
    // Three rows of two cells, found row by row: the cell at a row and column has index row * 2 +
    // column, so 0 and 2 share the first column, and 1 and 5 the second.
    ASSERT_EQ(cells.size(), 6);
    for (QQuickItem* cell : cells) {
        QQuickItem* text = cell->childItems().value(0);
        ASSERT_NE(text, nullptr);
        const int expected = cell->property("row").toInt() == 0 ? QFont::DemiBold : QFont::Normal;
        EXPECT_EQ(fontOf(text).weight(), expected) << cell->property("row").toInt();
    }
    // A grid: cells of one column share their left edge.
    EXPECT_EQ(cells[0]->x(), cells[2]->x());
    EXPECT_EQ(cells[1]->x(), cells[5]->x());
    EXPECT_GT(cells[1]->x(), cells[0]->x());
}

TEST_F(MarkdownViewTest, ALongCodeLineScrollsSidewaysInsteadOfWrapping) {
    // 212 characters on one line, far more than fit in the 300 px of the view.
    const QString line = QStringLiteral("let value = ") + QString(200, QLatin1Char('x'));
    ASSERT_TRUE(show(QStringLiteral("```\n") + line + QStringLiteral("\nshort\n```\n")));
    QQuickItem* block = m_harness.find(QStringLiteral("markdown.codeBlock"));
    QQuickItem* code = m_harness.find(QStringLiteral("markdown.codeText"));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(code, nullptr);
    // Two source lines give two drawn lines, so the long one was not wrapped.
    EXPECT_EQ(code->property("lineCount").toInt(), 2);
    EXPECT_GT(block->property("contentWidth").toReal(), block->width());
    EXPECT_LE(block->width(), 300);
    // Reading the offset back shows that the block accepts being scrolled and that no binding
    // resets it.
    block->setProperty("contentX", 100);
    EXPECT_EQ(block->property("contentX").toReal(), 100);
}

TEST_F(MarkdownViewTest, RawHtmlIsShownAsText) {
    ASSERT_TRUE(show(QStringLiteral("Hi <b>there</b>\n\n<script>alert(1)</script>\n")));
    QQuickItem* paragraph = m_harness.find(QStringLiteral("markdown.paragraph"));
    QQuickItem* raw = m_harness.find(QStringLiteral("markdown.rawHtml"));
    ASSERT_NE(paragraph, nullptr);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(shownText(paragraph), QStringLiteral("Hi <b>there</b>"));
    EXPECT_EQ(shownText(raw), QStringLiteral("<script>alert(1)</script>"));
    // The markup is the escaped form of the source, which is why the text edit shows the tags as
    // characters.
    EXPECT_EQ(raw->property("markup").toString(), QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"));
}

TEST_F(MarkdownViewTest, LinksOpenThroughTheURLOpenerResolvedAgainstTheBase) {
    // Records addresses instead of opening a browser.
    auto opener = std::make_shared<Platform::RecordingURLOpener>();
    Platform::URLOpener::setShared(opener);
    ASSERT_TRUE(
        show(QStringLiteral("Read [the guide](guide.html)."), "baseUrl: \"https://example.com/docs/\""));
    QQuickItem* paragraph = m_harness.find(QStringLiteral("markdown.paragraph"));
    ASSERT_NE(paragraph, nullptr);
    const QString href = QStringLiteral("https://example.com/docs/guide.html");
    EXPECT_TRUE(paragraph->property("markup").toString().contains(href));
    // Emits the text edit's signal directly, so this covers the way from the signal to the opener;
    // a real click on a link is tested further down.
    QMetaObject::invokeMethod(paragraph, "linkActivated", Q_ARG(QString, href));
    EXPECT_EQ(opener->openedURLs(), QList<QUrl>{QUrl(href)});
    Platform::URLOpener::setShared(nullptr);
}

TEST_F(MarkdownViewTest, AKeyMissingFromTheTablesShowsItsDefaultText) {
    // Loads the view that looks its text up by key. No table has this key, so the default text is
    // parsed as Markdown in its place.
    QQuickItem* view =
        m_harness.load(QStringLiteral("Plinth.MarkdownExtensions"), QStringLiteral("LocalizedMarkdownView"),
                       {{QStringLiteral("key"), QStringLiteral("test.markdown.notInAnyTable")},
                        {QStringLiteral("defaultText"), QStringLiteral("# Welcome\n\nTo **Quillet**.")}});
    ASSERT_NE(view, nullptr) << m_harness.errors().toStdString();
    QQuickItem* heading = m_harness.find(QStringLiteral("markdown.heading1"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->property("markup").toString(), QStringLiteral("Welcome"));
    EXPECT_EQ(m_harness.find(QStringLiteral("markdown.paragraph"))->property("markup").toString(),
              QStringLiteral("To <b>Quillet</b>."));
}

TEST_F(MarkdownViewTest, NestedBlocksAndGapsFollowTheTheme) {
    ASSERT_TRUE(show(QStringLiteral("First\n\n> quoted *words*\n\n- [x] done\n- [ ] open\n\n---\n\nLast")));
    QQuickItem* quote = m_harness.find(QStringLiteral("markdown.quote"));
    ASSERT_NE(quote, nullptr);
    QList<QQuickItem*> paragraphs = m_harness.findAll(QStringLiteral("markdown.paragraph"));
    ASSERT_EQ(paragraphs.size(), 5); // first, quoted, two items, last
    EXPECT_TRUE(fontOf(paragraphs[1]).italic());
    EXPECT_FALSE(fontOf(paragraphs[0]).italic());
    // The quote's blocks sit 2 em in from its leading edge (12 pt = 16 px).
    EXPECT_NEAR(paragraphs[1]->mapToItem(quote, QPointF()).x(), 32, 0.5);
    const QList<QQuickItem*> markers = m_harness.findAll(QStringLiteral("markdown.listMarker"));
    ASSERT_EQ(markers.size(), 2);
    // The markers come in source order, the checked item first.
    EXPECT_EQ(markers[0]->property("text").toString(), QStringLiteral("☑"));
    EXPECT_EQ(markers[1]->property("text").toString(), QStringLiteral("☐"));
    // A rule keeps 2 em above and below it.
    QQuickItem* rule = m_harness.find(QStringLiteral("markdown.thematicBreak"));
    ASSERT_NE(rule, nullptr);
    // The rule and the paragraph are both mapped to the root, so their positions can be subtracted
    // whatever items they sit in.
    const qreal ruleTop = rule->mapToItem(m_harness.root(), QPointF()).y();
    const qreal lastTop = paragraphs[4]->mapToItem(m_harness.root(), QPointF()).y();
    EXPECT_NEAR(lastTop - (ruleTop + rule->height()), 32, 0.5);
}

TEST_F(MarkdownViewTest, ANewTextIsDrawnInPlaceOfTheOld) {
    QQuickItem* view = show(QStringLiteral("# Before"));
    ASSERT_TRUE(view);
    view->setProperty("markdown", QStringLiteral("Just *after*."));
    // Lets the view finish replacing its blocks before the search; otherwise the old heading could
    // still be found.
    m_harness.settle();
    EXPECT_EQ(m_harness.find(QStringLiteral("markdown.heading1")), nullptr);
    QQuickItem* paragraph = m_harness.find(QStringLiteral("markdown.paragraph"));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->property("markup").toString(), QStringLiteral("Just <i>after</i>."));
}

TEST_F(MarkdownViewTest, ASelectableViewLetsTheReaderSelectEachBlockAndCopyIt) {
    ASSERT_TRUE(show(everyBlockKind, "selectable: true"));
    QList<QQuickItem*> blocks;
    for (const QString& name : textBlockNames) {
        blocks.append(m_harness.find(name));
    }
    // The list item's and the quote's paragraphs are drawn by the nested block lists.
    blocks.append(m_harness.findAll(QStringLiteral("markdown.paragraph")).mid(1));
    ASSERT_EQ(blocks.size(), 6);
    for (QQuickItem* block : blocks) {
        ASSERT_NE(block, nullptr);
        dragAcross(m_harness.window(), block);
        // The drag covers the full line, so the selection must equal the whole shown text. The
        // check that it is not empty keeps two empty strings from passing as equal.
        EXPECT_EQ(block->property("selectedText").toString(), shownText(block))
            << shownText(block).toStdString();
        EXPECT_FALSE(shownText(block).isEmpty());
    }
    QQuickItem* paragraph = blocks[1];
    // The loop ended on the quote, so the paragraph is selected again to have the focus when the
    // copy key arrives.
    dragAcross(m_harness.window(), paragraph);
    // Emptied first, so text left from earlier cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&m_harness.window(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Tags load sooner."));
}

TEST_F(MarkdownViewTest, TextIsNotSelectableUnlessTheViewAllowsIt) {
    // The same blocks and drags as in the test above, but without the selectable property, so the
    // view's default decides.
    ASSERT_TRUE(show(everyBlockKind));
    for (const QString& name : textBlockNames) {
        QQuickItem* block = m_harness.find(name);
        ASSERT_NE(block, nullptr) << name.toStdString();
        dragAcross(m_harness.window(), block);
        EXPECT_EQ(block->property("selectedText").toString(), QString()) << name.toStdString();
    }
}

TEST_F(MarkdownViewTest, APressOnTextThatIsNotSelectableReachesTheItemBelowButALinkStillOpens) {
    auto opener = std::make_shared<Platform::RecordingURLOpener>();
    Platform::URLOpener::setShared(opener);
    // The tap handler belongs to the item around the view and counts the presses that get through.
    // No theme is set.
    QQuickItem* root = m_harness.loadQml("import QtQuick\nimport Plinth.MarkdownExtensions\n"
                                         "Item { property int taps: 0; width: 300; height: 100\n"
                                         "  TapHandler { onTapped: parent.taps += 1 }\n"
                                         "  MarkdownView { width: 300; font.pointSize: 12; markdown: 'Plain "
                                         "words and [a link](https://example.com/a)' } }\n");
    ASSERT_NE(root, nullptr) << m_harness.errors().toStdString();
    QQuickItem* paragraph = m_harness.find(QStringLiteral("markdown.paragraph"));
    ASSERT_NE(paragraph, nullptr);

    // Lands on the plain words at the start, so the tap must be counted and nothing opened.
    QTest::mouseClick(&m_harness.window(), Qt::LeftButton, Qt::NoModifier,
                      paragraph->mapToScene(QPointF(2, 4)).toPoint());
    EXPECT_EQ(root->property("taps").toInt(), 1);
    EXPECT_TRUE(opener->openedURLs().isEmpty());

    QRectF linkCharacter;
    // Position 17 is the space between the two words of the link. The rectangle returned is that
    // of the cursor at its left edge, so the click goes 3 px further right to land within the
    // link.
    QMetaObject::invokeMethod(paragraph, "positionToRectangle", Q_RETURN_ARG(QRectF, linkCharacter),
                              Q_ARG(int, int(QStringLiteral("Plain words and a").size())));
    QTest::mouseClick(&m_harness.window(), Qt::LeftButton, Qt::NoModifier,
                      paragraph->mapToScene(linkCharacter.center() + QPointF(3, 0)).toPoint());
    EXPECT_EQ(opener->openedURLs(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
    Platform::URLOpener::setShared(nullptr);
}
