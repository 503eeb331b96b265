import QtQuick
import DesktopUI
import Plinth.MarkdownExtensions

// A heading, sized by its level relative to the body font.
Text {
    required property var block
    required property MarkdownTheme theme
    required property font baseFont

    objectName: "markdown.heading" + block.level
    text: block.text
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    font.family: baseFont.family
    font.pointSize: baseFont.pointSize * theme.headingScales[Math.min(Math.max(block.level, 1), 6) - 1]
    font.weight: theme.headingWeight
    color: palette.windowText
    linkColor: palette.highlight
    onLinkActivated: link => Links.open(link)

    SystemPalette {
        id: palette
    }
}
