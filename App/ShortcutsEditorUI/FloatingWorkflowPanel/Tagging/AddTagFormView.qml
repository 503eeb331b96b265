import QtQuick
import QtQml.Models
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

            Button {
                id: menuButton

                objectName: "targetAppMenu"
                text: root.hasSelectedApp ? root.selectedAppName : root.globalTitle
                Layout.fillWidth: true
                onClicked: appMenu.open()

                Menu {
                    id: appMenu

                    objectName: "targetAppMenuItems"
                    y: menuButton.height

                    MenuItem {
                        objectName: "globalEntry"
                        text: root.globalTitle
                        onTriggered: root.appChosen(-1)
                    }

                    MenuSeparator {
                    }

                    Instantiator {
                        model: root.availableApps
                        onObjectAdded: (index, object) => appMenu.insertItem(index + 2, object)
                        onObjectRemoved: (index, object) => appMenu.removeItem(object)

                        // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
                        // qmllint disable unqualified
                        delegate: MenuItem {
                            required property var modelData
                            required property int index

                            text: modelData.name
                            onTriggered: root.appChosen(index)
                        }
                    }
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
                text: Texts.text("shortcutsEditor.tagging.save", "Save", "Button of the add-tag form in the floating Shortcuts-editor panel.")
                onClicked: root.save()
            }
        }
    }
}
