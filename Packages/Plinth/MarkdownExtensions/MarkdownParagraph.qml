import QtQuick
import DesktopUI
import Plinth.MarkdownExtensions

// A paragraph of rich text built from the Markdown (never from raw HTML, which arrives escaped).
Text {
    id: root

    required property var block
    required property MarkdownTheme theme
    required property font baseFont

    objectName: "markdown.paragraph"
    text: block.text
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    font: baseFont
    color: palette.windowText
    linkColor: palette.highlight
    lineHeightMode: Text.ProportionalHeight
    lineHeight: 1 + theme.paragraphLineSpacingEm * font.pointSize / metrics.height * 4 / 3
    onLinkActivated: link => Links.open(link)

    SystemPalette {
        id: palette
    }

    FontMetrics {
        id: metrics

        font: root.font
    }

    HoverHandler {
        // Qt 6.4\'s qmllint has no type for cursor shapes.
        cursorShape: root.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor // qmllint disable type property
    }
}
