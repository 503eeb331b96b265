import QtQuick
import Plinth.MarkdownExtensions

// A bulleted, numbered or task list; each item's blocks stand beside its marker.
Column {
    id: root

    required property var block
    required property MarkdownTheme theme
    required property font baseFont
    property bool selectable: false
    readonly property real em: baseFont.pointSize * 4 / 3

    objectName: "markdown.list"

    Repeater {
        model: root.block.items

        // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
        // qmllint disable unqualified
        delegate: Item {
            id: item

            required property var modelData
            required property int index

            width: root.width
            height: Math.max(marker.implicitHeight, blocks.height) + root.theme.listItemBottomInsetEm * root.em

            Text {
                id: marker

                objectName: "markdown.listMarker"
                width: root.em * 1.6
                horizontalAlignment: Text.AlignRight
                rightPadding: root.em * 0.4
                font: root.baseFont
                color: palette.windowText
                text: item.modelData.isTask ? (item.modelData.checked ? "☑" : "☐") : root.block.ordered ? (root.block.start + item.index) + "." : "•"
            }

            Loader {
                id: blocks

                x: marker.width
                width: item.width - x
                Component.onCompleted: setSource("MarkdownBlockList.qml", {
                        "blocks": item.modelData.blocks,
                        "tight": root.block.tight,
                        "selectable": root.selectable,
                        "theme": root.theme,
                        "baseFont": root.baseFont
                    })
            }
        }
        // qmllint enable unqualified
    }

    SystemPalette {
        id: palette
    }
}
