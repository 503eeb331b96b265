import QtQuick
import QtQuick.Controls
import DesktopUI

// Stands in for the settings until they are built.
Pane {
    objectName: "settingsPage"

    Label {
        anchors.centerIn: parent
        text: Texts.text("app.tab.settings", "Settings", "Main window tab with the settings.")
        font.pointSize: 16
    }
}
