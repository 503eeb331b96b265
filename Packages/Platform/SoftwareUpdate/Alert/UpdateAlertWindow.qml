import QtQuick
import QtQuick.Window
import DesktopUI
import Platform.SoftwareUpdate.Alert

// The updater's own window for an update found.
Window {
    id: window

    required property UpdateAlertModel model

    width: 560
    height: 440
    minimumWidth: 420
    minimumHeight: 260
    title: Texts.text("softwareUpdate.windowTitle", "Software Update", "Title bar of the update window")

    UpdateAlertView {
        anchors.fill: parent
        model: window.model
    }

    FocusRing {
    }
}
