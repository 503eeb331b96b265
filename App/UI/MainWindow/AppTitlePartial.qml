import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UI.MainWindow

// The application's icon, name and version, centred.
ColumnLayout {
    id: root

    required property url img
    required property AboutPageModel model

    spacing: 0

    Image {
        objectName: "appIcon"
        source: root.img
        sourceSize: Qt.size(192, 192)
        Layout.preferredWidth: 96
        Layout.preferredHeight: 96
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.Graphic
        Accessible.name: root.model.appIconAccessibilityLabel
    }

    Label {
        objectName: "appName"
        text: root.model.appName
        font.pointSize: Qt.application.font.pointSize * 2.4
        font.bold: true
        Layout.alignment: Qt.AlignHCenter
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }

    Label {
        objectName: "appVersion"
        text: root.model.versionWithBuild
        color: palette.placeholderText
        Layout.alignment: Qt.AlignHCenter
    }

    SystemPalette {
        id: palette
    }
}
