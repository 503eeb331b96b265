import QtQuick
import QtQuick.Controls
import Plinth.MarkdownExtensions
import Vantry.VantryUI

// The release notes as selectable Markdown and, when the host gives an action for it, a button 20 below
// them that opens the full release notes.
Item {
    id: root

    // The notes' Markdown, their comments already removed.
    required property string markdown
    // A key of the host's own texts for the button's label; empty shows the module's label.
    property string fullReleaseNotesLabelKey
    // The host's function that opens the full release notes; without one there is no button.
    property var openFullReleaseNotes: null
    property var locale: Qt.locale()

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: root.width
        spacing: 20

        MarkdownView {
            objectName: "changelog.notes"
            width: parent.width
            markdown: root.markdown
            // Release notes come with the download; only web pages open from them.
            linkSchemes: ["https"]
            selectable: true
        }

        Button {
            objectName: "changelog.fullReleaseNotes"
            visible: typeof root.openFullReleaseNotes === "function"
            text: VantryTexts.fullReleaseNotesLabel(root.fullReleaseNotesLabelKey, root.locale)
            onClicked: {
                const open = root.openFullReleaseNotes;
                open();
            }
        }
    }
}
