import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantry.VantryUI

// "Software Updates": the title, the status banner and the one button that fits the state.
Pane {
    id: root

    required property UpdateCenterModel model

    ColumnLayout {
        width: root.availableWidth
        spacing: 16

        Label {
            objectName: "title"
            text: root.model.title
            font.pointSize: 17
            font.weight: Font.DemiBold
        }

        UpdateStatusBanner {
            objectName: "banner"
            model: root.model.banner
            Layout.fillWidth: true
        }

        Button {
            objectName: "actionButton"
            visible: root.model.actionTitle !== ""
            text: root.model.actionTitle
            onClicked: root.model.performAction()
        }
    }
}
