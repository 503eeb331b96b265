import QtQuick
import QtQuick.Controls
import DesktopUI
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

    function activate() {
        if (!busy)
            clicked();
    }

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: activate()
    Keys.onSpacePressed: activate()

    Row {
        id: row

        spacing: 5

        BusyIndicator {
            objectName: "busyMark"
            visible: root.busy
            running: root.busy
            width: label.implicitHeight + 6
            height: label.implicitHeight + 6
            padding: 0
            anchors.verticalCenter: parent.verticalCenter
        }

        Symbol {
            visible: root.systemName !== ""
            systemName: root.systemName !== "" ? root.systemName : "questionmark.circle"
            color: LinkColours.link
            font: label.font
            anchors.verticalCenter: parent.verticalCenter
        }

        Image {
            visible: String(root.imageSource) !== ""
            source: root.imageSource
            width: label.implicitHeight
            height: label.implicitHeight
            fillMode: Image.PreserveAspectFit
            anchors.verticalCenter: parent.verticalCenter
        }

        Label {
            id: label

            text: root.text
            color: LinkColours.link
            font.underline: hover.hovered || root.activeFocus
            anchors.verticalCenter: parent.verticalCenter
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
