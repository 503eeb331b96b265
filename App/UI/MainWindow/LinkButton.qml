import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plinth.CustomViews

// A button drawn as a link: an optional symbol or image, then its text, in the link colour. A busy one
// shows a spinning mark in front and takes no clicks.
Item {
    id: root

    required property string text
    property string systemName
    property url imageSource
    property bool busy: false

    signal clicked

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: activate()
    Keys.onSpacePressed: activate()

    function activate() {
        if (!busy)
            clicked();
    }

    RowLayout {
        id: row

        spacing: 5

        BusyIndicator {
            objectName: "busyMark"
            visible: root.busy
            running: root.busy
            Layout.preferredWidth: label.implicitHeight + 4
            Layout.preferredHeight: label.implicitHeight + 4
        }

        Symbol {
            visible: root.systemName !== ""
            systemName: root.systemName !== "" ? root.systemName : "questionmark.circle"
            color: palette.highlight
            font: label.font
        }

        Image {
            visible: String(root.imageSource) !== ""
            source: root.imageSource
            Layout.preferredWidth: label.implicitHeight
            Layout.preferredHeight: label.implicitHeight
        }

        Label {
            id: label

            text: root.text
            color: palette.highlight
            font.underline: hover.hovered || root.activeFocus
        }
    }

    HoverHandler {
        id: hover

        // Qt 6.4's qmllint has no type for cursor shapes.
        cursorShape: Qt.PointingHandCursor // qmllint disable type property
    }

    TapHandler {
        onTapped: root.activate()
    }

    SystemPalette {
        id: palette
    }
}
