import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Plinth.MarkdownExtensions
import Platform.SoftwareUpdate.Alert

// The update window's content: what is new, the release notes, and the two choices.
Pane {
    id: root

    required property UpdateAlertModel model

    padding: 20

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            objectName: "title"
            Layout.fillWidth: true
            font.bold: true
            font.pointSize: 13
            wrapMode: Text.Wrap
            text: root.model.isCritical ? Texts.text("softwareUpdate.title.critical", "An important update to %1 is available", "Title of the update window for a critical update; %1 is the application's name").arg(root.model.applicationName) : Texts.text("softwareUpdate.title", "A new version of %1 is available", "Title of the update window; %1 is the application's name").arg(root.model.applicationName)
        }

        Label {
            objectName: "versions"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: Texts.text("softwareUpdate.versions", "%1 %2 is now available — you have %3.", "Versions in the update window; %1 is the application's name, %2 the new version, %3 the running version").arg(root.model.applicationName).arg(root.model.displayVersion).arg(root.model.currentVersion)
        }

        Label {
            Layout.fillWidth: true
            visible: root.model.hasNotes || root.model.hasNotesPage
            font.bold: true
            text: Texts.text("softwareUpdate.releaseNotes", "Release Notes:", "Heading above the release notes in the update window")
        }

        Frame {
            objectName: "notesFrame"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.model.hasNotes
            padding: 0

            ScrollView {
                id: notesScroll

                anchors.fill: parent
                contentWidth: availableWidth
                clip: true

                Item {
                    width: notesScroll.availableWidth
                    implicitHeight: (root.model.notesAreMarkdown ? markdownNotes.implicitHeight : plainNotes.implicitHeight) + 20

                    MarkdownView {
                        id: markdownNotes

                        objectName: "markdownNotes"
                        x: 10
                        y: 10
                        width: parent.width - 20
                        visible: root.model.notesAreMarkdown
                        markdown: root.model.notesAreMarkdown ? root.model.notes : ""
                        // The notes come from the feed; only web pages open from them.
                        linkSchemes: ["https"]
                    }

                    Label {
                        id: plainNotes

                        objectName: "plainNotes"
                        x: 10
                        y: 10
                        width: parent.width - 20
                        visible: !root.model.notesAreMarkdown
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: root.model.notesAreMarkdown ? "" : root.model.notes
                    }
                }
            }
        }

        Button {
            objectName: "notesPage"
            visible: root.model.hasNotesPage
            flat: true
            text: Texts.text("softwareUpdate.openReleaseNotes", "Read the release notes…", "Button in the update window that opens the release notes in the web browser")
            onClicked: root.model.openNotesPage()
        }

        Item {
            Layout.fillHeight: true
            visible: !root.model.hasNotes
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "later"
                text: Texts.text("softwareUpdate.later", "Later", "Button in the update window that closes it without downloading")
                onClicked: root.model.later()
            }

            ProminentButton {
                objectName: "download"
                highlighted: true
                enabled: root.model.canDownload
                text: Texts.text("softwareUpdate.download", "Download…", "Button in the update window that opens the release's download page in the web browser")
                onClicked: root.model.download()
            }
        }
    }
}
