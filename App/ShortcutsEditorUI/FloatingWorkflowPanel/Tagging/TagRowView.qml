import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Plinth.CustomViews

// One tag of the edited workflow: its target (or global) with the submenu below, and its delete button.
Rectangle {
    id: root

    required property string appName
    required property bool isGlobal
    required property bool hasSubmenu
    required property string submenu
    required property bool isDeleting
    property bool canDelete: true
    readonly property string deleteToolTip: root.isDeleting ? Texts.text("shortcutsEditor.tagging.delete.inProgress", "Deleting…", "Tooltip of a tag's delete button in the floating Shortcuts-editor panel while the tag is being deleted.") : Texts.text("shortcutsEditor.tagging.delete.action", "Delete tag", "Tooltip of a tag's delete button in the floating Shortcuts-editor panel.")

    signal deleteRequested

    implicitHeight: row.implicitHeight + 12
    radius: 6
    color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.08)

    SystemPalette {
        id: palette
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 6
        anchors.bottomMargin: 6

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            RowLayout {
                // A layout sizes an image by its source; the glyph takes the size of the text's line.
                Item {
                    implicitWidth: glyph.width
                    implicitHeight: glyph.height

                    Symbol {
                        id: glyph

                        objectName: "targetSymbol"
                        systemName: root.isGlobal ? "globe" : "app.fill"
                        font: callout.font
                        color: palette.placeholderText
                    }
                }

                Label {
                    id: callout

                    objectName: "targetName"
                    text: root.appName
                    textFormat: Text.PlainText
                    font.pointSize: Qt.application.font.pointSize - 1 // qmllint disable type property
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            Label {
                objectName: "submenuLine"
                visible: root.hasSubmenu
                text: Texts.text("shortcutsEditor.tagging.submenu.value", "Submenu: %1", "Second line of a tag in the floating Shortcuts-editor panel; the interpolated value is the submenu name.").arg(root.submenu)
                textFormat: Text.PlainText
                font: callout.font
                color: palette.placeholderText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        ToolButton {
            objectName: "deleteButton"
            flat: true
            enabled: !root.isDeleting && root.canDelete
            implicitWidth: 24
            implicitHeight: 24
            ToolTip.visible: hovered
            ToolTip.text: root.deleteToolTip
            Accessible.name: root.deleteToolTip
            onClicked: root.deleteRequested()

            contentItem: Item {
                BusyIndicator {
                    objectName: "deleteProgress"
                    visible: root.isDeleting
                    running: visible
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    padding: 0
                }

                Symbol {
                    objectName: "trashSymbol"
                    visible: !root.isDeleting
                    // A glyph of its own does not dim with its disabled button.
                    opacity: root.canDelete ? 1 : 0.35
                    anchors.centerIn: parent
                    systemName: "trash"
                    font.pointSize: Qt.application.font.pointSize - 2 // qmllint disable type property
                }
            }
        }
    }
}
