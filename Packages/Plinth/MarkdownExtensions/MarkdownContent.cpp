/*
 * Keeps the list of drawable blocks in step with the text and its options. Each setter ignores an
 * equal value and otherwise calls reparse, which rebuilds the whole list; between classBegin and
 * componentComplete it does nothing.
 */
#include "MarkdownContent.h"

#include "Plinth/MarkdownExtensions/MarkdownDocument.h"

void MarkdownContent::setMarkdown(const QString& markdown) {
    if (m_markdown != markdown) {
        m_markdown = markdown;
        reparse();
    }
}

void MarkdownContent::setBaseUrl(const QUrl& baseUrl) {
    if (m_baseUrl != baseUrl) {
        m_baseUrl = baseUrl;
        reparse();
    }
}

void MarkdownContent::setImageBaseUrl(const QUrl& imageBaseUrl) {
    if (m_imageBaseUrl != imageBaseUrl) {
        m_imageBaseUrl = imageBaseUrl;
        reparse();
    }
}

void MarkdownContent::setInlineCodeStyle(const QString& style) {
    if (m_inlineCodeStyle != style) {
        m_inlineCodeStyle = style;
        reparse();
    }
}

void MarkdownContent::setLinkSchemes(const QStringList& schemes) {
    if (m_linkSchemes != schemes) {
        m_linkSchemes = schemes;
        reparse();
    }
}

void MarkdownContent::classBegin() {
    m_beingCreated = true;
}

void MarkdownContent::componentComplete() {
    m_beingCreated = false;
    reparse();
}

void MarkdownContent::reparse() {
    if (m_beingCreated) {
        return;
    }
    m_blocks.clear();
    // The options are filled by position, so their order must match the fields of Options; the two
    // URLs could be swapped without a compile error.
    for (const MarkdownBlock& block :
         MarkdownDocument::parse(m_markdown, {m_baseUrl, m_imageBaseUrl, m_inlineCodeStyle, m_linkSchemes})) {
        m_blocks.append(block.toVariant());
    }
    // This is also the change signal of the input properties.
    emit blocksChanged();
}
