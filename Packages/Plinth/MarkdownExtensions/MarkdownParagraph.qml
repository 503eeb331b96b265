import QtQuick
import Plinth.MarkdownExtensions

// A paragraph of rich text built from the Markdown (never from raw HTML, which arrives escaped).
MarkdownText {
    id: root

    required property var block
    required property MarkdownTheme theme
    required property font baseFont

    objectName: "markdown.paragraph"
    markup: block.markup
    font: baseFont
    lineSpacing: theme.paragraphLineSpacingEm * font.pointSize / metrics.height * 4 / 3

    FontMetrics {
        id: metrics

        font: root.font
    }
}
