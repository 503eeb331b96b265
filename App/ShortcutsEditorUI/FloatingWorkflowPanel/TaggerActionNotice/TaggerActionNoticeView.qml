import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI

// The warning that the edited workflow still holds the legacy Tagger action. The panel decides when to
// show it.
ColumnLayout {
    id: root

    // Qt 6.4's qmllint has no type for the application font.
    // qmllint disable type property
    readonly property real basePointSize: Qt.application.font.pointSize

    // qmllint enable type property
    spacing: 4

    Label {
        objectName: "noticeTitle"
        text: Texts.text("shortcutsEditor.legacyTagger.title", "Legacy Tagger action", "Heading in the floating Shortcuts-editor panel warning that the selected workflow still contains the obsolete Tagger action.")
        font.pointSize: root.basePointSize + 1
        font.bold: true
        Layout.fillWidth: true
    }

    Label {
        objectName: "noticeMessage"
        text: Texts.text("shortcutsEditor.legacyTagger.message", "This workflow still uses the old Quillet Tagger action. Remove it in the Shortcuts editor.", "Instruction in the floating Shortcuts-editor panel to remove the obsolete Tagger action in the Shortcuts editor. Keep the product name 'Quillet' unchanged and use your language's name of the Shortcuts app.")
        font.pointSize: root.basePointSize - 1
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
