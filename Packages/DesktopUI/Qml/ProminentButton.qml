import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Fusion.impl as FusionParts

// A button that is the prominent one of its view while `highlighted`, as a dialog's default button: filled
// with the desktop's accent colour, its text in the colour the desktop draws on that colour (selected text).
// The style draws a prominent button with the frame it draws around a focused one, so it read as focused;
// the window's focus ring stays the one sign of the keyboard focus. A plain or disabled one is the style's own.
Button {
    id: control

    readonly property bool filled: highlighted && enabled

    palette.buttonText: filled ? desktop.highlightedText : desktop.buttonText

    SystemPalette {
        id: desktop

        colorGroup: control.enabled ? SystemPalette.Active : SystemPalette.Disabled
    }

    background: Item {
        implicitWidth: 80
        implicitHeight: 24

        FusionParts.ButtonPanel {
            anchors.fill: parent
            control: control
            visible: !control.filled
        }

        Rectangle {
            objectName: "accentFill"
            anchors.fill: parent
            visible: control.filled
            radius: 2
            color: control.down ? Qt.darker(desktop.highlight, 1.15) : desktop.highlight
            border.color: Qt.darker(desktop.highlight, 1.3)
        }
    }
}
