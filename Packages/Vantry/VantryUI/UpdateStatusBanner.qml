import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Plinth.CustomViews
import Vantry.VantryUI

// Where the application stands with its updates, in a group box: progress while checking, the version
// with a button that hands it to the host, or a labelled message.
GroupBox {
    id: root

    required property UpdateStatusBannerModel model

    ColumnLayout {
        width: root.availableWidth

        RowLayout {
            objectName: "checkingRow"
            visible: root.model.state === "checking"
            Layout.fillWidth: true

            BusyIndicator {
                objectName: "progress"
                running: visible
                // The style's padding would leave a few pixels of the ring.
                padding: 0
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
            }

            Label {
                objectName: "checkingMessage"
                text: root.model.message
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            objectName: "installableColumn"
            visible: root.model.state === "installable"
            spacing: 8
            Layout.fillWidth: true

            Label {
                objectName: "installableMessage"
                text: root.model.message
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            ProminentButton {
                objectName: "installButton"
                text: root.model.installButtonTitle
                highlighted: true
                onClicked: root.model.install()
            }
        }

        Row {
            objectName: "labelRow"
            visible: root.model.symbolName !== ""
            spacing: 6
            Layout.fillWidth: true

            Symbol {
                id: symbol

                systemName: root.model.symbolName === "" ? "questionmark.circle" : root.model.symbolName
                font: message.font
            }

            Label {
                id: message

                objectName: "labelMessage"
                width: root.availableWidth - symbol.width - parent.spacing
                text: root.model.message
                wrapMode: Text.Wrap
            }
        }
    }
}
