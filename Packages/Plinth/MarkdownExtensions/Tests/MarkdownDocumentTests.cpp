/*
 * Checks the blocks and the rich text that Markdown sources are parsed into, without any view.
 * Most tests run a table of sources through the parser with the options under test and compare the
 * text of the single resulting block character by character, so escaping, attribute order and
 * spacing all count. The remaining tests look at the structure: block kinds, list items, table
 * rows and odd input.
 */
#include <QTextDocument>

#include <gtest/gtest.h>

#include "Plinth/MarkdownExtensions/MarkdownDocument.h"

namespace {

using Kind = MarkdownBlock::Kind;

// The default options have no base addresses, no code style and no list of link schemes; with that
// list empty, links are not held back by their scheme.
std::vector<MarkdownBlock> parse(const QString& markdown, const MarkdownDocument::Options& options = {}) {
    return MarkdownDocument::parse(markdown, options);
}

// Reads rich text as a view would and returns what is visible. Escaped markup comes back as its
// characters, while a tag that slipped through unescaped would be taken as formatting and be
// missing from the result.
QString plainText(const QString& richText) {
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

} // namespace

TEST(MarkdownDocumentTest, EveryBlockKindBecomesItsBlock) {
    const auto blocks =
        parse(QStringLiteral("## Title\n\nSome *text*.\n\n```swift\nlet a = 1\n```\n\n> quoted\n\n"
                             "1. one\n2. two\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n---\n\n"
                             "<div>raw</div>\n"));
    // Comparing the whole list checks the order and the count too, so a stray extra block fails
    // the test.
    std::vector<Kind> kinds;
    for (const MarkdownBlock& block : blocks) {
        kinds.push_back(block.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Heading, Kind::Paragraph, Kind::CodeBlock, Kind::Quote,
                                        Kind::List, Kind::Table, Kind::ThematicBreak, Kind::RawHtml}));
    EXPECT_EQ(blocks[0].level, 2);
    // The line break before the closing fence is not part of the code.
    EXPECT_EQ(blocks[2].text, QStringLiteral("let a = 1"));
    EXPECT_EQ(blocks[2].language, QStringLiteral("swift"));
    ASSERT_EQ(blocks[3].children.size(), 1U);
    EXPECT_EQ(blocks[3].children[0].text, QStringLiteral("quoted"));
    EXPECT_TRUE(blocks[4].ordered);
    // Tight because no blank line separates the two items.
    EXPECT_TRUE(blocks[4].tight);
    ASSERT_EQ(blocks[4].items.size(), 2U);
    EXPECT_EQ(blocks[4].items[1].blocks[0].text, QStringLiteral("two"));
}

TEST(MarkdownDocumentTest, InlineMarkupBecomesRichText) {
    // The last case has both kinds of line break: a plain one becomes a space, while one after two
    // trailing spaces becomes a line break element.
    const struct {
        const char* markdown;
        const char* richText;
    } cases[] = {
        {"*a* **b** ~~c~~", "<i>a</i> <b>b</b> <s>c</s>"},
        {"`x < y`", "<code style=\"font-family: monospace\">x &lt; y</code>"},
        {"see https://example.com now", "see <a href=\"https://example.com\">https://example.com</a> now"},
        {"one\ntwo  \nthree", "one two<br/>three"},
    };
    for (const auto& entry : cases) {
        // The options are, in order, the base for links, the base for images, the CSS for inline
        // code and the link schemes allowed.
        const auto blocks =
            parse(QString::fromUtf8(entry.markdown), {{}, {}, QStringLiteral("font-family: monospace"), {}});
        ASSERT_EQ(blocks.size(), 1U) << entry.markdown;
        EXPECT_EQ(blocks[0].text, QString::fromUtf8(entry.richText)) << entry.markdown;
    }
}

TEST(MarkdownDocumentTest, RawHtmlStaysText) {
    const auto blocks =
        parse(QStringLiteral("Hello <b>bold</b> <script>alert(1)</script>\n\n<img src=x onerror=y>\n"));
    ASSERT_EQ(blocks.size(), 2U);
    EXPECT_EQ(plainText(blocks[0].text), QStringLiteral("Hello <b>bold</b> <script>alert(1)</script>"));
    EXPECT_EQ(blocks[1].kind, Kind::RawHtml);
    // The text of a raw HTML block is the source as written, not rich text, unlike the paragraph
    // above, whose tags are escaped. Whoever draws it has to escape it.
    EXPECT_EQ(blocks[1].text, QStringLiteral("<img src=x onerror=y>"));
}

TEST(MarkdownDocumentTest, RelativeAddressesResolveAgainstTheirBase) {
    const QUrl links(QStringLiteral("https://example.com/docs/"));
    const QUrl images(QStringLiteral("qrc:/qt/qml/App/Images/"));
    // An address that starts with a slash replaces the base's whole path, and one with a scheme
    // ignores the base. In alternative text the emphasis is dropped and quotes are escaped, since
    // it ends up inside an attribute.
    const struct {
        QUrl base;
        QUrl imageBase;
        const char* markdown;
        const char* richText;
    } cases[] = {
        {links, images, "[guide](guide.html)", "<a href=\"https://example.com/docs/guide.html\">guide</a>"},
        {links, images, "[top](/index.html)", "<a href=\"https://example.com/index.html\">top</a>"},
        {links, images, "[abs](https://other.org/x)", "<a href=\"https://other.org/x\">abs</a>"},
        {links, images, "![logo](logo.png)", "<img src=\"qrc:/qt/qml/App/Images/logo.png\" alt=\"logo\"/>"},
        {links, images, "![up](../up.png)", "<img src=\"qrc:/qt/qml/App/up.png\" alt=\"up\"/>"},
        {{}, {}, "[guide](guide.html)", "<a href=\"guide.html\">guide</a>"},
        {{},
         images,
         "![*a* & \"b\"](x.png)",
         "<img src=\"qrc:/qt/qml/App/Images/x.png\" alt=\"a &amp; &quot;b&quot;\"/>"},
    };
    for (const auto& entry : cases) {
        const auto blocks = parse(QString::fromUtf8(entry.markdown), {entry.base, entry.imageBase, {}, {}});
        ASSERT_EQ(blocks.size(), 1U) << entry.markdown;
        EXPECT_EQ(blocks[0].text, QString::fromUtf8(entry.richText)) << entry.markdown;
    }
}

TEST(MarkdownDocumentTest, OnlyImagesOfTheBundleAreDrawnAndOthersShowAsTheirText) {
    const QUrl bundle(QStringLiteral("qrc:/qt/qml/App/Images/"));
    const struct {
        QUrl imageBase;
        const char* markdown;
        const char* richText;
    } cases[] = {
        {{},
         "![logo](qrc:/qt/qml/App/Images/logo.png)",
         "<img src=\"qrc:/qt/qml/App/Images/logo.png\" alt=\"logo\"/>"},
        {bundle, "![logo](logo.png)", "<img src=\"qrc:/qt/qml/App/Images/logo.png\" alt=\"logo\"/>"},
        // Nothing outside the bundle is read: files that never end, devices, FIFOs, web images, data.
        {{}, "![zero](file:///dev/zero)", "zero"},
        {bundle, "![zero](file:///dev/zero)", "zero"},
        {{}, "![fifo](/run/user/1000/fifo)", "fifo"},
        {{}, "![fifo](file:///run/user/1000/fifo)", "fifo"},
        {{}, "![tracker](http://example.com/pixel.png?reader=1)", "tracker"},
        {{}, "![dot](data:image/png;base64,iVBORw0KGgo=)", "dot"},
        {{}, "![passwd](../../../../../../etc/passwd)", "passwd"},
        {bundle, "![host](//example.com/x.png)", "host"},
        // A web page opens in the browser, so an https image is a link to itself.
        {{}, "![shot](https://example.com/shot.png)", "<a href=\"https://example.com/shot.png\">shot</a>"},
        {{},
         "![](https://example.com/shot.png)",
         "<a href=\"https://example.com/shot.png\">https://example.com/shot.png</a>"},
        {{}, "![](http://example.com/shot.png)", ""},
        {{},
         "[![badge](https://example.com/b.svg) build](https://example.com/ci)",
         "<a href=\"https://example.com/ci\">badge build</a>"},
        {{}, "![*a* & \"b\"](file:///dev/zero)", "a &amp; &quot;b&quot;"},
    };
    for (const auto& entry : cases) {
        // With https as the one scheme allowed, an https image can become a link, while an http
        // image without alternative text leaves nothing. Inside a link the image gives just its
        // text, because anchors cannot be nested.
        const auto blocks =
            parse(QString::fromUtf8(entry.markdown), {{}, entry.imageBase, {}, {QStringLiteral("https")}});
        ASSERT_EQ(blocks.size(), 1U) << entry.markdown;
        EXPECT_EQ(blocks[0].text, QString::fromUtf8(entry.richText)) << entry.markdown;
    }
}

TEST(MarkdownDocumentTest, LinksOfOtherSchemesThanTheAllowedOnesStayText) {
    // Schemes are compared without regard to case, yet the address keeps its spelling. A relative
    // address with no base has no scheme to match, so it stays text. Formatting inside a refused
    // link is kept.
    const struct {
        const char* markdown;
        const char* richText;
    } cases[] = {
        {"[notes](https://example.com/notes)", "<a href=\"https://example.com/notes\">notes</a>"},
        {"[notes](HTTPS://example.com/notes)", "<a href=\"HTTPS://example.com/notes\">notes</a>"},
        {"[plain](http://example.com)", "plain"},
        {"[*secret*](file:///etc/passwd)", "<i>secret</i>"},
        {"[run](javascript:alert(1))", "run"},
        {"[relative](guide.html)", "relative"},
        {"<http://example.com>", "http://example.com"},
    };
    for (const auto& entry : cases) {
        const auto blocks = parse(QString::fromUtf8(entry.markdown), {{}, {}, {}, {QStringLiteral("https")}});
        ASSERT_EQ(blocks.size(), 1U) << entry.markdown;
        EXPECT_EQ(blocks[0].text, QString::fromUtf8(entry.richText)) << entry.markdown;
    }
}

TEST(MarkdownDocumentTest, TablesKeepTheHeaderFirstAndStayRectangular) {
    const auto blocks =
        parse(QStringLiteral("| Name | Count | Note |\n|:--|--:|:-:|\n| a | 1 |\n| **b** | 2 | x |\n"));
    ASSERT_EQ(blocks.size(), 1U);
    const MarkdownBlock& table = blocks[0];
    EXPECT_EQ(table.alignments,
              (QStringList{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center")}));
    // The header and two body rows; the line of dashes gives the alignments and no row.
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows[0],
              (QStringList{QStringLiteral("Name"), QStringLiteral("Count"), QStringLiteral("Note")}));
    // The source row has two cells, so the third is filled with an empty string to match the three
    // columns.
    EXPECT_EQ(table.rows[1], (QStringList{QStringLiteral("a"), QStringLiteral("1"), QString()}));
    EXPECT_EQ(table.rows[2][0], QStringLiteral("<b>b</b>"));
}

TEST(MarkdownDocumentTest, TaskListItemsKnowTheirBox) {
    // An item without a box has no value at all, which keeps it apart from an item whose box is
    // open.
    const auto blocks = parse(QStringLiteral("- [x] done\n- [ ] open\n- plain\n"));
    ASSERT_EQ(blocks.size(), 1U);
    ASSERT_EQ(blocks[0].items.size(), 3U);
    EXPECT_EQ(blocks[0].items[0].checked, std::optional<bool>(true));
    EXPECT_EQ(blocks[0].items[1].checked, std::optional<bool>(false));
    EXPECT_EQ(blocks[0].items[2].checked, std::nullopt);
    // The box itself is taken out of the item's text.
    EXPECT_EQ(blocks[0].items[1].blocks[0].text, QStringLiteral("open"));
    // A blank line between the items makes the list loose.
    EXPECT_FALSE(parse(QStringLiteral("- one\n\n- two\n"))[0].tight);
}

TEST(MarkdownDocumentTest, OddTextsStillParse) {
    EXPECT_TRUE(parse(QString()).empty());
    EXPECT_TRUE(parse(QStringLiteral("\n\n  \n")).empty());
    // The length is given because the text holds a null byte that would otherwise end it after ten
    // bytes. The first byte opens a two-byte UTF-8 sequence that the second does not continue, so
    // the decoding meets an error as well.
    const auto broken = parse(QString::fromUtf8("\xc3\x28 broken\0bytes", 15));
    ASSERT_EQ(broken.size(), 1U);
    EXPECT_TRUE(plainText(broken[0].text).contains(QStringLiteral("broken"))) << broken[0].text.toStdString();
    const auto emptyLink = parse(QStringLiteral("[a](<>)"));
    ASSERT_EQ(emptyLink.size(), 1U);
    // An empty address still makes a link here, since no scheme list is set.
    EXPECT_EQ(emptyLink[0].text, QStringLiteral("<a href=\"\">a</a>"));
}
