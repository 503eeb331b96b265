#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One block of a parsed Markdown text, ready for a view to draw. Inline content (paragraphs, headings,
// table cells) is Qt rich text built by our own renderer, in which raw HTML of the source is escaped
// text; code blocks and HTML blocks keep their literal text.
struct MarkdownBlock {
    enum class Kind { Paragraph, Heading, CodeBlock, Quote, List, ThematicBreak, Table, RawHtml };

    struct ListItem {
        // Set for task-list items: whether the box is ticked.
        std::optional<bool> checked;
        std::vector<MarkdownBlock> blocks;
    };

    Kind kind = Kind::Paragraph;
    int level = 0;
    QString text;
    QString language;
    bool ordered = false;
    int start = 1;
    // A tight list keeps no space between the blocks of an item.
    bool tight = false;
    std::vector<ListItem> items;
    std::vector<MarkdownBlock> children;
    // Table rows of rich-text cells; the first row is the header row.
    QList<QStringList> rows;
    // Per table column: "left", "center", "right" or "" (unspecified).
    QStringList alignments;

    // The form QML delegates read: a map with "kind" and the fields that kind uses; the text to draw is
    // "markup", rich text in which literal text arrives escaped.
    QVariantMap toVariant() const;
    static QString kindName(Kind kind);
};
