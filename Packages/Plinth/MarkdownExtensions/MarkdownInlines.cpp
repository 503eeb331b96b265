#include "MarkdownInlines.h"

#include <cmark-gfm.h>

namespace {

QString escaped(const char* text) {
    return text == nullptr ? QString() : QString::fromUtf8(text).toHtmlEscaped();
}

// The text of an image description, without its markup, for the alt attribute.
QString literalText(cmark_node* parent) {
    QString text;
    for (cmark_node* child = cmark_node_first_child(parent); child != nullptr;
         child = cmark_node_next(child)) {
        const char* literal = cmark_node_get_literal(child);
        text += literal == nullptr ? literalText(child) : QString::fromUtf8(literal);
    }
    return text;
}

} // namespace

MarkdownInlines::MarkdownInlines(const MarkdownDocument::Options& options)
    : m_options(options) {}

QString MarkdownInlines::render(cmark_node* parent) const {
    QString out;
    for (cmark_node* child = cmark_node_first_child(parent); child != nullptr;
         child = cmark_node_next(child)) {
        append(child, out);
    }
    return out;
}

QString MarkdownInlines::resolved(const QString& address, const QUrl& base) const {
    const QUrl url(address);
    if (url.isRelative() && base.isValid() && !base.isEmpty()) {
        return base.resolved(url).toString(QUrl::FullyEncoded);
    }
    return address;
}

void MarkdownInlines::append(cmark_node* node, QString& out) const {
    const QString type = QString::fromUtf8(cmark_node_get_type_string(node));
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_TEXT:
    case CMARK_NODE_HTML_INLINE:
        out += escaped(cmark_node_get_literal(node));
        return;
    case CMARK_NODE_SOFTBREAK:
        out += QLatin1Char(' ');
        return;
    case CMARK_NODE_LINEBREAK:
        out += QStringLiteral("<br/>");
        return;
    case CMARK_NODE_CODE:
        out += QStringLiteral("<code style=\"%1\">").arg(m_options.inlineCodeStyle.toHtmlEscaped()) +
               escaped(cmark_node_get_literal(node)) + QStringLiteral("</code>");
        return;
    case CMARK_NODE_EMPH:
        out += QStringLiteral("<i>") + render(node) + QStringLiteral("</i>");
        return;
    case CMARK_NODE_STRONG:
        out += QStringLiteral("<b>") + render(node) + QStringLiteral("</b>");
        return;
    case CMARK_NODE_LINK: {
        const QString href = resolved(QString::fromUtf8(cmark_node_get_url(node)), m_options.baseUrl);
        if (!m_options.linkSchemes.isEmpty() &&
            !m_options.linkSchemes.contains(QUrl(href).scheme(), Qt::CaseInsensitive)) {
            // A link the view may not open stays as its text.
            out += render(node);
            return;
        }
        out += QStringLiteral("<a href=\"%1\">").arg(href.toHtmlEscaped()) + render(node) +
               QStringLiteral("</a>");
        return;
    }
    case CMARK_NODE_IMAGE: {
        const QString source = resolved(QString::fromUtf8(cmark_node_get_url(node)), m_options.imageBaseUrl);
        out += QStringLiteral("<img src=\"%1\" alt=\"%2\"/>")
                   .arg(source.toHtmlEscaped(), literalText(node).toHtmlEscaped());
        return;
    }
    default:
        break;
    }
    if (type == QLatin1String("strikethrough")) {
        out += QStringLiteral("<s>") + render(node) + QStringLiteral("</s>");
        return;
    }
    // Anything else (footnote references and the like) keeps its text.
    out += render(node);
}
