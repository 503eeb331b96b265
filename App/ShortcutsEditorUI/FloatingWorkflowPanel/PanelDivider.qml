import QtQuick
import QtQuick.Layouts

// A line across the whole panel, through the content's 12-point padding on either side.
Item {
    objectName: "divider"
    implicitHeight: 1
    Layout.fillWidth: true

    SystemPalette {
        id: palette
    }

    Rectangle {
        x: -12
        width: parent.width + 24
        height: 1
        color: palette.mid
    }
}
