import QtQuick
import Plinth.MarkdownExtensions

// A heading, sized by its level relative to the body font.
MarkdownText {
    required property var block
    required property MarkdownTheme theme
    required property font baseFont

    objectName: "markdown.heading" + block.level
    markup: block.markup
    font.family: baseFont.family
    font.pointSize: baseFont.pointSize * theme.headingScales[Math.min(Math.max(block.level, 1), 6) - 1]
    font.weight: theme.headingWeight
}
