import QtQuick
import QtQuick.Controls
import DesktopUI

// Stands in for the About page until it is built.
Pane {
    objectName: "aboutPage"

    Label {
        anchors.centerIn: parent
        text: Texts.text("app.tab.about", "About", "Main window tab about Quillet.")
        font.pointSize: 16
    }
}
