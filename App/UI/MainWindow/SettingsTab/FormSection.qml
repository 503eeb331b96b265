import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One group of a grouped form: its title above a rounded box holding the rows.
ColumnLayout {
    id: root

    required property string title
    default property alias rows: box.data

    spacing: 6
    Layout.fillWidth: true

    Label {
        text: root.title
        font.bold: true
        Layout.leftMargin: 4
        Accessible.role: Accessible.Heading
    }

    Rectangle {
        color: palette.base
        border.color: palette.mid
        radius: 8
        implicitHeight: box.implicitHeight + 24
        Layout.fillWidth: true

        ColumnLayout {
            id: box

            spacing: 10
            anchors.fill: parent
            anchors.margins: 12
        }
    }

    SystemPalette {
        id: palette
    }
}
