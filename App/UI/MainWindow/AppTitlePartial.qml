import QtQuick
import QtQuick.Controls
import UI.MainWindow

// The application's icon, name and version, centred.
Column {
    id: root

    required property url img
    required property AboutPageModel model

    spacing: 0
    leftPadding: 16
    rightPadding: 16

    Image {
        objectName: "appIcon"
        source: root.img
        width: 96
        height: 96
        fillMode: Image.PreserveAspectFit
        anchors.horizontalCenter: parent.horizontalCenter
        Accessible.role: Accessible.Graphic
        Accessible.name: root.model.appIconAccessibilityLabel
    }

    Label {
        objectName: "appName"
        text: root.model.appName
        font.pointSize: base.font.pointSize * 2.4
        font.bold: true
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Label {
        objectName: "appVersion"
        text: root.model.versionWithBuild
        color: palette.placeholderText
        anchors.horizontalCenter: parent.horizontalCenter
    }

    SystemPalette {
        id: palette
    }

    // The default font, which the title's size is relative to.
    TextMetrics {
        id: base
    }
}
