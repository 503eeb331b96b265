import QtQuick
import QtQuick.Controls
import Vantry.VantryUI

// The release notes in a vertical scroll view of their own, for hosts that show them in one of their
// views.
ScrollView {
    id: root

    // The notes' Markdown, their comments already removed.
    required property string markdown
    // A key of the host's own texts for the button's label; empty shows the module's label.
    property string fullReleaseNotesLabelKey
    // The host's function that opens the full release notes; without one there is no button.
    property var openFullReleaseNotes: null
    readonly property real contentPadding: 16

    contentWidth: availableWidth
    contentHeight: content.implicitHeight + 2 * contentPadding
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    ChangelogDocumentContent {
        id: content

        objectName: "changelog.content"
        x: root.contentPadding
        y: root.contentPadding
        width: root.availableWidth - 2 * root.contentPadding
        markdown: root.markdown
        fullReleaseNotesLabelKey: root.fullReleaseNotesLabelKey
        openFullReleaseNotes: root.openFullReleaseNotes
    }
}
