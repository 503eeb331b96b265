import QtQuick
import Plinth.MarkdownExtensions

// A disclosure group whose Markdown title opens and closes it as the indicator does. It starts closed;
// its Markdown content wraps and sits 8 below the title and 12 in from the leading edge.
Column {
    id: root

    required property string title
    required property string mdContent
    property bool expanded: false

    function toggle() {
        expanded = !expanded;
    }

    objectName: "disclosureGroup"

    Item {
        id: header

        objectName: "disclosure.title"
        width: root.width
        height: Math.max(indicator.height, titleView.implicitHeight)
        Accessible.role: Accessible.Button
        Accessible.name: root.title
        activeFocusOnTab: true
        Keys.onSpacePressed: root.toggle()
        Keys.onReturnPressed: root.toggle()

        Text {
            id: indicator

            objectName: "disclosure.indicator"
            text: "›"
            font.pixelSize: titleView.font.pixelSize > 0 ? titleView.font.pixelSize * 1.3 : titleView.font.pointSize * 1.7
            width: font.pixelSize
            horizontalAlignment: Text.AlignHCenter
            color: palette.windowText
            rotation: root.expanded ? 90 : 0

            Behavior on rotation  {
                NumberAnimation {
                }
            }
        }

        MarkdownView {
            id: titleView

            x: indicator.width + 4
            width: header.width - x
            markdown: root.title
        }

        TapHandler {
            onTapped: root.toggle()
        }
    }

    Item {
        objectName: "disclosure.content"
        width: root.width
        height: visible ? contentView.implicitHeight + 8 : 0
        visible: root.expanded
        opacity: root.expanded ? 1 : 0

        Behavior on opacity  {
            NumberAnimation {
            }
        }

        MarkdownView {
            id: contentView

            x: 12
            y: 8
            width: parent.width - x
            markdown: root.mdContent
        }
    }

    SystemPalette {
        id: palette
    }
}
