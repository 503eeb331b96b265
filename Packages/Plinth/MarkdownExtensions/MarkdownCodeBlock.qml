import QtQuick
import QtQuick.Controls
import Plinth.MarkdownExtensions

// A code block: long lines do not wrap, the block scrolls sideways with a visible scroll bar.
Flickable {
    id: root

    required property var block
    required property MarkdownTheme theme
    required property font baseFont
    property bool selectable: false
    readonly property real rem: baseFont.pointSize * 4 / 3

    objectName: "markdown.codeBlock"
    implicitWidth: contentWidth
    implicitHeight: contentHeight + (horizontalBar.visible ? horizontalBar.height : 0)
    height: implicitHeight
    contentWidth: code.x + code.implicitWidth + rem * 0.5
    contentHeight: code.implicitHeight + rem
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.horizontal: ScrollBar {
        id: horizontalBar

        policy: root.contentWidth > root.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    Rectangle {
        width: Math.max(root.width, root.contentWidth)
        height: root.contentHeight
        color: palette.alternateBase
        border.color: palette.midlight
        radius: 4
    }

    MarkdownText {
        id: code

        objectName: "markdown.codeText"
        x: root.theme.codeBlockLeadingInsetRem * root.rem
        y: root.rem / 2
        markup: root.block.markup
        selectable: root.selectable
        whiteSpace: "pre"
        wrapMode: TextEdit.NoWrap
        font.family: "monospace"
        font.pointSize: root.baseFont.pointSize * root.theme.codeBlockScale
        lineSpacing: root.theme.codeBlockLineSpacingEm * font.pointSize / metrics.height * 4 / 3
    }

    FontMetrics {
        id: metrics

        font: code.font
    }

    SystemPalette {
        id: palette
    }
}
