import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A form row: the label on the leading side, the switch on the trailing one.
RowLayout {
    id: root

    required property string label
    property alias checked: toggle.checked
    // What a screen reader says besides the label, such as why the switch is disabled.
    property string detail

    signal toggled(bool checked)

    spacing: 8
    Layout.fillWidth: true

    Label {
        text: root.label
        elide: Text.ElideRight
        Layout.fillWidth: true
    }

    Switch {
        id: toggle

        objectName: root.objectName + "Switch"
        Accessible.name: root.label
        Accessible.description: root.detail
        onToggled: root.toggled(checked)
    }
}
