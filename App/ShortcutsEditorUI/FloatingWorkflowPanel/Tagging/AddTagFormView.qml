import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI

// The form that adds a tag: the target application (none: global), an optional submenu, Cancel and Save.
// It checks nothing; the feature does.
Rectangle {
    id: root

    // The chosen application's name; empty while none is chosen.
    required property bool hasSelectedApp
    required property string selectedAppName
    required property string submenuText
    // Entries with id and name, in the order to offer.
    required property var availableApps
    property bool canSave: true
    readonly property string globalTitle: Texts.text("shortcutsEditor.tagging.targetApp.global", "Global (All Apps)", "First entry of the target-application menu in the floating Shortcuts-editor panel: the workflow is shown for every application.")

    // The index in availableApps, -1 for global.
    signal appChosen(int index)
    signal submenuEdited(string text)
    signal save
    signal cancel

    implicitHeight: column.implicitHeight + 24
    radius: 8
    color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.05)

    SystemPalette {
        id: palette
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true

            Label {
                text: Texts.text("shortcutsEditor.tagging.targetApp.label", "Target App", "Label above the target-application menu in the floating Shortcuts-editor panel.")
                font.pointSize: Qt.application.font.pointSize - 2 // qmllint disable type property
                color: palette.placeholderText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            // A chooser: its list opens as a window of its own, so long names show whole.
            Button {
                id: menuButton

                objectName: "targetAppMenu"
                text: root.hasSelectedApp ? root.selectedAppName : root.globalTitle
                Accessible.role: Accessible.ComboBox
                Layout.fillWidth: true
                onClicked: appMenu.open(menuButton)

                contentItem: RowLayout {
                    spacing: 6

                    Label {
                        text: menuButton.text
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }

                    Label {
                        objectName: "targetAppMenuMark"
                        text: "▾"
                    }
                }

                PopupMenu {
                    id: appMenu

                    objectName: "targetAppMenuItems"
                    // Global, a divider, then the applications.
                    entries: [root.globalTitle, "", ...root.availableApps.map(app => app.name)]
                    onTriggered: index => root.appChosen(index < 2 ? -1 : index - 2)
                }
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true

            Label {
                text: Texts.text("shortcutsEditor.tagging.submenu.label", "Submenu (Optional)", "Label above the submenu field in the floating Shortcuts-editor panel.")
                font.pointSize: Qt.application.font.pointSize - 2 // qmllint disable type property
                color: palette.placeholderText
            }

            TextField {
                objectName: "submenuField"
                text: root.submenuText
                placeholderText: Texts.text("shortcutsEditor.tagging.submenu.placeholder", "Enter submenu name", "Prompt of the submenu field in the floating Shortcuts-editor panel.")
                Accessible.name: placeholderText
                Layout.fillWidth: true
                onTextEdited: root.submenuEdited(text)
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Button {
                objectName: "cancelButton"
                text: Texts.text("shortcutsEditor.tagging.cancel", "Cancel", "Button of the add-tag form in the floating Shortcuts-editor panel.")
                onClicked: root.cancel()
            }

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "saveButton"
                highlighted: true
                enabled: root.canSave
                text: Texts.text("shortcutsEditor.tagging.save", "Save", "Button of the add-tag form in the floating Shortcuts-editor panel.")
                onClicked: root.save()
            }
        }
    }
}
