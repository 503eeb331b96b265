/*
 * Parses Markdown with cmark-gfm and copies the resulting node tree into MarkdownBlock values.
 * parse sets up the parser and its extensions, then BlockBuilder walks the tree: children visits
 * the nodes of one level, build converts each by type, and containers call children again. Inline
 * content goes to MarkdownInlines. The blocks hold copies of the text, so they outlive the tree.
 */
#include "MarkdownDocument.h"

#include <memory>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include "Plinth/MarkdownExtensions/MarkdownInlines.h"

namespace {

// The cmark objects come from a C library and need its own free functions, which these deleters
// let unique_ptr call.
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};

QString typeName(cmark_node* node) {
    return QString::fromUtf8(cmark_node_get_type_string(node));
}

// cmark answers null for nodes without literal text; that becomes an empty string.
QString literal(cmark_node* node) {
    const char* text = cmark_node_get_literal(node);
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

class BlockBuilder {
public:
    explicit BlockBuilder(const MarkdownDocument::Options& options)
        : m_inlines(options) {}

    // Keeps the source order and leaves out nodes for which build gives nothing.
    std::vector<MarkdownBlock> children(cmark_node* parent) const {
        std::vector<MarkdownBlock> blocks;
        for (cmark_node* child = cmark_node_first_child(parent); child != nullptr;
             child = cmark_node_next(child)) {
            if (auto block = build(child)) {
                blocks.push_back(std::move(*block));
            }
        }
        return blocks;
    }

private:
    std::optional<MarkdownBlock> build(cmark_node* node) const {
        MarkdownBlock block;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            block.kind = MarkdownBlock::Kind::Paragraph;
            block.text = m_inlines.render(node);
            return block;
        case CMARK_NODE_HEADING:
            block.kind = MarkdownBlock::Kind::Heading;
            block.level = cmark_node_get_heading_level(node);
            block.text = m_inlines.render(node);
            return block;
        case CMARK_NODE_CODE_BLOCK: {
            block.kind = MarkdownBlock::Kind::CodeBlock;
            block.text = literal(node);
            // cmark ends the literal with a line break that would draw as an empty last line. Only
            // one is removed: "a\n\n" becomes "a\n", so blank lines of the code itself stay.
            if (block.text.endsWith(QLatin1Char('\n'))) {
                block.text.chop(1);
            }
            const char* info = cmark_node_get_fence_info(node);
            // The whole info string is kept, so a fence opened with "cpp numbered" gives "cpp
            // numbered", not just the first word.
            block.language = info == nullptr ? QString() : QString::fromUtf8(info).trimmed();
            return block;
        }
        case CMARK_NODE_HTML_BLOCK:
            block.kind = MarkdownBlock::Kind::RawHtml;
            block.text = literal(node).trimmed();
            return block;
        case CMARK_NODE_BLOCK_QUOTE:
            block.kind = MarkdownBlock::Kind::Quote;
            block.children = children(node);
            return block;
        case CMARK_NODE_THEMATIC_BREAK:
            block.kind = MarkdownBlock::Kind::ThematicBreak;
            return block;
        case CMARK_NODE_LIST:
            return list(node);
        default:
            break;
        }
        // Table nodes come from an extension that gets its type number at run time, so it cannot
        // be a case label; the type name is compared instead.
        if (typeName(node) == QLatin1String("table")) {
            return table(node);
        }
        // Block types not handled above are dropped together with their content.
        return std::nullopt;
    }

    MarkdownBlock list(cmark_node* node) const {
        MarkdownBlock block;
        block.kind = MarkdownBlock::Kind::List;
        block.ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        // Bullet lists have no number of their own and keep 1, the default of the field.
        block.start = block.ordered ? cmark_node_get_list_start(node) : 1;
        block.tight = cmark_node_get_list_tight(node) != 0;
        for (cmark_node* item = cmark_node_first_child(node); item != nullptr; item = cmark_node_next(item)) {
            MarkdownBlock::ListItem listItem;
            // Only the type name sets a task item apart from a plain one. For plain items checked
            // stays unset, which is different from an unticked box.
            if (typeName(item) == QLatin1String("tasklist")) {
                listItem.checked = cmark_gfm_extensions_get_tasklist_item_checked(item);
            }
            // An item holds whole blocks, so nested lists and code blocks come back through
            // children.
            listItem.blocks = children(item);
            block.items.push_back(std::move(listItem));
        }
        return block;
    }

    MarkdownBlock table(cmark_node* node) const {
        MarkdownBlock block;
        block.kind = MarkdownBlock::Kind::Table;
        const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
        const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(node);
        for (uint16_t column = 0; column < columns; ++column) {
            // The extension gives one letter per column; any other value, or no array at all,
            // leaves the alignment unspecified as an empty string.
            const char alignment = alignments == nullptr ? 0 : static_cast<char>(alignments[column]);
            block.alignments.append(alignment == 'l'   ? QStringLiteral("left")
                                    : alignment == 'c' ? QStringLiteral("center")
                                    : alignment == 'r' ? QStringLiteral("right")
                                                       : QString());
        }
        // The header is the first child of the table, so it becomes the first entry of rows
        // without special treatment.
        for (cmark_node* row = cmark_node_first_child(node); row != nullptr; row = cmark_node_next(row)) {
            QStringList cells;
            for (cmark_node* cell = cmark_node_first_child(row); cell != nullptr;
                 cell = cmark_node_next(cell)) {
                cells.append(m_inlines.render(cell));
            }
            // Rows shorter than the header are filled so the grid stays rectangular.
            while (cells.size() < columns) {
                cells.append(QString());
            }
            block.rows.append(cells);
        }
        return block;
    }

    MarkdownInlines m_inlines;
};

} // namespace

std::vector<MarkdownBlock> MarkdownDocument::parse(const QString& markdown, const Options& options) {
    // Has to run before the lookups below, which find extensions by name among the registered
    // ones.
    cmark_gfm_core_extensions_ensure_registered();
    // Without CMARK_OPT_UNSAFE the parser keeps raw HTML as HTML nodes, which we show as text.
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
        // An extension that is not found is skipped, and its syntax is then parsed as ordinary
        // Markdown.
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    // Held in a variable because the parser is fed a pointer into these bytes. The size is passed
    // along, so the text need not end at a null byte.
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), static_cast<size_t>(utf8.size()));
    // The finished tree belongs to the caller and not to the parser, so it gets its own owner. It
    // is released after the blocks have been built from it.
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    if (!document) {
        return {};
    }
    return BlockBuilder(options).children(document.get());
}
