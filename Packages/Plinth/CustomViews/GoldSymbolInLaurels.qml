import QtQuick
import Qt5Compat.GraphicalEffects
import DesktopUI
import Plinth.CustomViews

// A symbol between two laurel branches, filled with a gold gradient and lifted by a soft shadow; 36 high,
// centred in the width it is given. Read as one image with the label in its description.
Item {
    id: root

    required property string systemName
    required property string label
    // Without shaders (software rendering) the glyphs are drawn in plain gold.
    readonly property bool effectsAvailable: GraphicsInfo.api !== GraphicsInfo.Software

    objectName: "goldSymbolInLaurels"
    implicitWidth: glyphs.implicitWidth
    implicitHeight: 36
    height: 36
    Accessible.role: Accessible.Graphic
    Accessible.name: Texts.text("A compound icon: %@, embedded in laurels", "A compound icon: %1, embedded in laurels").arg(label)

    Row {
        id: glyphs

        anchors.centerIn: parent
        spacing: -2
        visible: !root.effectsAvailable

        Repeater {
            model: ["laurel.leading", root.systemName, "laurel.trailing"]

            // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
            // qmllint disable unqualified
            delegate: Symbol {
                required property string modelData

                anchors.verticalCenter: parent.verticalCenter
                systemName: modelData
                font.pixelSize: 26
                color: root.effectsAvailable ? "black" : "#e8a317"
            }
            // qmllint enable unqualified
        }
    }

    LinearGradient {
        id: gold

        anchors.fill: glyphs
        source: glyphs
        visible: false
        start: Qt.point(0, 0)
        end: Qt.point(0, height)

        gradient: Gradient {
            GradientStop {
                position: 0
                color: "yellow"
            }

            GradientStop {
                position: 1
                color: "orange"
            }
        }
    }

    DropShadow {
        anchors.fill: gold
        source: gold
        visible: root.effectsAvailable
        horizontalOffset: 1
        verticalOffset: 1
        radius: 2
        samples: 5
        color: Qt.rgba(0, 0, 0, 0.3)
        transparentBorder: true
    }
}
