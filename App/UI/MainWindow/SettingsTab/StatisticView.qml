import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One tile of the migration card's statistics: the counter large, its title below.
Rectangle {
    id: root

    required property string title
    required property string value

    objectName: "statisticTile"
    color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.06)
    radius: 8
    implicitWidth: Math.max(80, column.implicitWidth + 24)
    implicitHeight: column.implicitHeight + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: value + " " + title

    ColumnLayout {
        id: column

        spacing: 4
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8

        Label {
            objectName: "statisticValue"
            text: root.value
            font.pointSize: base.font.pointSize * 1.6
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        Label {
            objectName: "statisticTitle"
            text: root.title
            font.pointSize: base.font.pointSize * 0.85
            color: palette.placeholderText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }

    SystemPalette {
        id: palette
    }

    // The default font, which the sizes above are relative to.
    TextMetrics {
        id: base
    }
}
