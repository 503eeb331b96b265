import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plinth.MarkdownExtensions

// A table as a grid; the first row is the header row. A table wider than its view scrolls sideways.
Flickable {
    id: root

    required property var block
    required property MarkdownTheme theme
    required property font baseFont
    property bool selectable: false
    readonly property real em: baseFont.pointSize * 4 / 3
    readonly property int columnCount: block.alignments.length

    objectName: "markdown.table"
    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight + (horizontalBar.visible ? horizontalBar.height : 0)
    height: implicitHeight
    contentWidth: grid.implicitWidth
    contentHeight: grid.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.horizontal: ScrollBar {
        id: horizontalBar

        policy: root.contentWidth > root.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    // A layout rather than a positioner, so every cell fills its column's width.
    GridLayout {
        id: grid

        width: implicitWidth
        columns: Math.max(root.columnCount, 1)
        columnSpacing: 0
        rowSpacing: 0

        Repeater {
            model: root.block.rows.length * root.columnCount

            // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
            // qmllint disable unqualified
            delegate: Rectangle {
                id: cell

                required property int index
                readonly property int row: Math.floor(index / root.columnCount)
                readonly property int column: index % root.columnCount
                readonly property string alignment: root.block.alignments[column]

                objectName: "markdown.tableCell"
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: cellText.implicitWidth + 2 * root.theme.tableCellHorizontalInsetEm * root.em
                implicitHeight: cellText.implicitHeight + 2 * root.theme.tableCellVerticalInsetEm * root.em
                color: row % 2 === 1 ? palette.alternateBase : palette.base
                border.color: palette.mid
                border.width: 0.5

                MarkdownText {
                    id: cellText

                    objectName: "markdown.tableCellText"
                    x: root.theme.tableCellHorizontalInsetEm * root.em
                    y: root.theme.tableCellVerticalInsetEm * root.em
                    width: parent.width - 2 * x
                    markup: root.block.rows[cell.row][cell.column]
                    selectable: root.selectable
                    wrapMode: TextEdit.NoWrap
                    font.family: root.baseFont.family
                    font.pointSize: root.baseFont.pointSize
                    font.weight: cell.row === 0 ? root.theme.tableHeaderWeight : Font.Normal
                    horizontalAlignment: cell.alignment === "right" ? TextEdit.AlignRight : cell.alignment === "center" ? TextEdit.AlignHCenter : TextEdit.AlignLeft
                    lineSpacing: root.theme.tableCellLineSpacingEm * font.pointSize / metrics.height * 4 / 3
                }
            }
            // qmllint enable unqualified
        }
    }

    FontMetrics {
        id: metrics

        font: root.baseFont
    }

    SystemPalette {
        id: palette
    }
}
