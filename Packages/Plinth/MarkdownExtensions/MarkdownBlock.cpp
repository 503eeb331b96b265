/*
 * Turns parsed blocks into the nested maps and lists that QML can read. toVariant writes the
 * fields of one block, and variants does so for a list of blocks; the two call each other, so
 * quotes and list items are converted to any depth.
 */
#include "MarkdownBlock.h"

#include <QVariantList>

namespace {

QVariantList variants(const std::vector<MarkdownBlock>& blocks) {
    QVariantList list;
    for (const MarkdownBlock& block : blocks) {
        list.append(block.toVariant());
    }
    return list;
}

} // namespace

QString MarkdownBlock::kindName(Kind kind) {
    switch (kind) {
    case Kind::Paragraph:
        return QStringLiteral("paragraph");
    case Kind::Heading:
        return QStringLiteral("heading");
    case Kind::CodeBlock:
        return QStringLiteral("codeBlock");
    case Kind::Quote:
        return QStringLiteral("quote");
    case Kind::List:
        return QStringLiteral("list");
    case Kind::ThematicBreak:
        return QStringLiteral("thematicBreak");
    case Kind::Table:
        return QStringLiteral("table");
    case Kind::RawHtml:
        return QStringLiteral("rawHtml");
    }
    // Reached only by a value outside the enum, since each named kind returns above.
    return QString();
}

QVariantMap MarkdownBlock::toVariant() const {
    QVariantMap map{{QStringLiteral("kind"), kindName(kind)}};
    switch (kind) {
    case Kind::Heading:
        map.insert(QStringLiteral("level"), level);
        // Heading and paragraph text is already rich text and goes out unchanged; escaping it
        // again would show its tags as characters.
        map.insert(QStringLiteral("markup"), text);
        break;
    case Kind::Paragraph:
        map.insert(QStringLiteral("markup"), text);
        break;
    case Kind::RawHtml:
        // HTML and code blocks hold literal text, so it is escaped here: <b> becomes &lt;b&gt; and
        // is drawn as typed.
        map.insert(QStringLiteral("markup"), text.toHtmlEscaped());
        break;
    case Kind::CodeBlock:
        map.insert(QStringLiteral("markup"), text.toHtmlEscaped());
        map.insert(QStringLiteral("language"), language);
        break;
    case Kind::Quote:
        map.insert(QStringLiteral("children"), variants(children));
        break;
    case Kind::List: {
        QVariantList itemList;
        for (const ListItem& item : items) {
            // Two fields carry the three states of checked: unset gives isTask false, an unticked
            // box gives isTask true with checked false, and a ticked box gives true for both.
            itemList.append(QVariantMap{{QStringLiteral("isTask"), item.checked.has_value()},
                                        {QStringLiteral("checked"), item.checked.value_or(false)},
                                        {QStringLiteral("blocks"), variants(item.blocks)}});
        }
        map.insert(QStringLiteral("ordered"), ordered);
        map.insert(QStringLiteral("start"), start);
        map.insert(QStringLiteral("tight"), tight);
        map.insert(QStringLiteral("items"), itemList);
        break;
    }
    case Kind::Table: {
        QVariantList rowList;
        for (const QStringList& row : rows) {
            // Wrapping the row in a QVariant keeps it as one element, so "rows" is a list of lists
            // and not one flat list of cells.
            rowList.append(QVariant(row));
        }
        map.insert(QStringLiteral("rows"), rowList);
        map.insert(QStringLiteral("alignments"), alignments);
        break;
    }
    case Kind::ThematicBreak:
        break;
    }
    return map;
}
