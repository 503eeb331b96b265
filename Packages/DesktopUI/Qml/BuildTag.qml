import QtQuick
import QtQuick.Controls

// A badge naming the kind of build: bold text on a gradient, square but for the rounded bottom-left
// corner, so it sits flush in a window's top-trailing corner.
Item {
    id: root

    required property string label
    required property string accessibilityLabel
    property color foregroundColor: "white"
    property color backgroundColor: "#c0392b"

    objectName: "buildTag"
    implicitWidth: text.implicitWidth + 24
    implicitHeight: text.implicitHeight + 8
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibilityLabel

    // Square on three corners: a rounded rectangle whose other rounded corners lie outside the clip.
    Item {
        anchors.fill: parent
        clip: true

        Rectangle {
            x: 0
            y: -radius
            width: parent.width + radius
            height: parent.height + radius
            radius: 6

            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Qt.lighter(root.backgroundColor, 1.25)
                }

                GradientStop {
                    position: 1
                    color: root.backgroundColor
                }
            }
        }
    }

    Label {
        id: text

        anchors.centerIn: parent
        text: root.label
        font.bold: true
        color: root.foregroundColor
    }
}
