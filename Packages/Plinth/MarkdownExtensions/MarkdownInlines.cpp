#include "MarkdownInlines.h"

#include <optional>

#include <cmark-gfm.h>

#include <QUrl>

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

bool isInsideLink(cmark_node* node) {
    for (cmark_node* parent = cmark_node_parent(node); parent != nullptr;
         parent = cmark_node_parent(parent)) {
        if (cmark_node_get_type(parent) == CMARK_NODE_LINK) {
            return true;
        }
    }
    return false;
}

// An image compiled into the program. Anything else is never read: a file may never end (/dev/zero, a
// FIFO), and a web image is fetched where the view cannot control it and tells its server who reads.
std::optional<QUrl> bundledImage(const QString& source) {
    const QUrl url = QUrl(source).adjusted(QUrl::NormalizePathSegments);
    if (url.scheme() != QStringLiteral("qrc") || !url.authority().isEmpty()) {
        return std::nullopt;
    }
    return url;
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

bool MarkdownInlines::opens(const QString& href) const {
    return m_options.linkSchemes.isEmpty() ||
           m_options.linkSchemes.contains(QUrl(href).scheme(), Qt::CaseInsensitive);
}

void MarkdownInlines::appendImage(cmark_node* node, QString& out) const {
    const QString source = resolved(QString::fromUtf8(cmark_node_get_url(node)), m_options.imageBaseUrl);
    const QString alternative = literalText(node);
    if (const auto bundled = bundledImage(source)) {
        out += QStringLiteral("<img src=\"%1\" alt=\"%2\"/>")
                   .arg(bundled->toString(QUrl::FullyEncoded).toHtmlEscaped(), alternative.toHtmlEscaped());
        return;
    }
    // Shown as its text, which leads to the image where the view may open its address.
    if (source.isEmpty() || isInsideLink(node) || !opens(source)) {
        out += alternative.toHtmlEscaped();
        return;
    }
    out += QStringLiteral("<a href=\"%1\">%2</a>")
               .arg(source.toHtmlEscaped(), (alternative.isEmpty() ? source : alternative).toHtmlEscaped());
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
        if (!opens(href)) {
            // A link the view may not open stays as its text.
            out += render(node);
            return;
        }
        out += QStringLiteral("<a href=\"%1\">").arg(href.toHtmlEscaped()) + render(node) +
               QStringLiteral("</a>");
        return;
    }
    case CMARK_NODE_IMAGE:
        appendImage(node, out);
        return;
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
