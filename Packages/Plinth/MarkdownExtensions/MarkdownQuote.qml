import QtQuick
import Plinth.MarkdownExtensions

// A block quote: its blocks inset from both sides, behind a bar on the leading side.
Item {
    id: root

    required property var block
    required property MarkdownTheme theme
    required property font baseFont
    property bool selectable: false
    readonly property real em: baseFont.pointSize * 4 / 3

    objectName: "markdown.quote"
    implicitHeight: inner.height

    Rectangle {
        width: 3
        height: parent.height
        color: palette.mid
    }

    Loader {
        id: inner

        x: root.theme.quoteLeadingInsetEm * root.em
        width: root.width - x - root.theme.quoteTrailingInsetEm * root.em
        Component.onCompleted: {
            const quoteFont = Qt.font({
                    "family": root.baseFont.family,
                    "pointSize": root.baseFont.pointSize,
                    "italic": root.theme.quoteItalic
                });
            setSource("MarkdownBlockList.qml", {
                    "blocks": root.block.children,
                    "selectable": root.selectable,
                    "theme": root.theme,
                    "baseFont": quoteFont
                });
        }
    }

    SystemPalette {
        id: palette
    }
}
