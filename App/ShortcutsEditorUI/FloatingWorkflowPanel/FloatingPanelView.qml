import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The panel's content: the floating panel window hosts it and follows its implicit height. Dragging its
// background moves the window.
Pane {
    id: root

    objectName: "floatingPanelView"
    implicitWidth: 280
    implicitHeight: 80
    padding: 12

    background: Rectangle {
        color: root.palette.window
        radius: 10
        border.color: root.palette.mid

        DragHandler {
            target: null
            onActiveChanged: {
                if (active)
                    root.Window.window.startSystemMove();
            }
        }
    }

    RowLayout {
        anchors.fill: parent

        Label {
            objectName: "panelTitle"
            text: qsTr("Shortcuts")
            font.bold: true
            Layout.fillWidth: true
        }
    }
}
