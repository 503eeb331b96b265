#pragma once

#include <QString>

#include "Plinth/MarkdownExtensions/MarkdownDocument.h"

struct cmark_node;

// Renders the inline children of a Markdown node as Qt rich text. Every text of the source, raw HTML
// included, is escaped; only the tags written here reach the rich text, and only images of the bundle
// (qrc:) are drawn: any other image shows as its alternative text.
class MarkdownInlines {
public:
    explicit MarkdownInlines(const MarkdownDocument::Options& options);

    QString render(cmark_node* parent) const;

private:
    void append(cmark_node* node, QString& out) const;
    void appendImage(cmark_node* node, QString& out) const;
    // Whether the view may open a link to the address.
    bool opens(const QString& href) const;
    QString resolved(const QString& address, const QUrl& base) const;

    MarkdownDocument::Options m_options;
};
