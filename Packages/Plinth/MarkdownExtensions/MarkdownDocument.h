#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "Plinth/MarkdownExtensions/MarkdownBlock.h"

// Parses Markdown with the GitHub extensions (tables, strikethrough, autolinks, task lists) into
// blocks. Relative link addresses resolve against the link base and relative image addresses against the
// image base; without a base they stay relative. Only images of the bundle (qrc:) are drawn; any other shows
// as its alternative text, a link to the image where links of its scheme open. Any text parses: at worst
// into plain paragraphs.
class MarkdownDocument {
public:
    struct Options {
        QUrl baseUrl;
        QUrl imageBaseUrl;
        // CSS for inline code spans in the rich text (font family and size).
        QString inlineCodeStyle;
        // The schemes a link may have; any other link shows as its text. Empty allows every scheme.
        QStringList linkSchemes;
    };

    static std::vector<MarkdownBlock> parse(const QString& markdown, const Options& options);
};
