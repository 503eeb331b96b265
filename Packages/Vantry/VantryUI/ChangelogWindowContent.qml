import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import DesktopUI
import Plinth.CustomViews
import Vantry.VantryUI

// The "What's New" window: the app icon on the left, a card with the heading, the notes and the footer
// with "Mark as read" on the right.
Rectangle {
    id: root

    required property string appName
    required property string appVersion
    required property url appIcon
    required property string markdown
    required property url fullReleaseNotesURL
    required property ChangelogWindowPresentation presentation
    property var locale: Qt.locale()

    // Moves the notes by a share of their visible height: 1 is one screenful.
    function scrollNotes(screens) {
        const bar = scroll.ScrollBar.vertical;
        bar.position = Math.max(0, Math.min(1 - bar.size, bar.position + screens * bar.size));
    }

    implicitWidth: 650
    implicitHeight: 600
    color: palette.window

    SystemPalette {
        id: palette
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "appIconColumn"
            Layout.preferredWidth: 120
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 12

            Image {
                objectName: "appIcon"
                y: 27
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                visible: String(root.appIcon) !== ""
                source: root.appIcon
                fillMode: Image.PreserveAspectFit
                Accessible.role: Accessible.Graphic
                Accessible.name: VantryTexts.text("accessibility.changelog.appIcon", "%1 icon", "VoiceOver label for the app icon in the changelog window sidebar. The placeholder is the app name and must remain verbatim.", root.locale, root.appName)
            }
        }

        // The card: the notes panel with rounded corners set into the window background.
        Rectangle {
            objectName: "notesPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 10
            radius: 15
            color: palette.base

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 0

                ColumnLayout {
                    objectName: "header"
                    spacing: 4
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.topMargin: 18
                    Layout.bottomMargin: 18
                    Accessible.role: Accessible.Heading
                    Accessible.name: heading.text + ", " + version.text

                    Row {
                        spacing: 8
                        Layout.fillWidth: false
                        Layout.preferredWidth: implicitWidth
                        Layout.leftMargin: (parent.width - implicitWidth) / 2

                        Symbol {
                            systemName: "sparkles"
                            color: "orange"
                            font: heading.font
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.ignored: true
                        }

                        Label {
                            id: heading

                            objectName: "heading"
                            text: VantryTexts.text("changelog.header.whatsNew", "What's New in %1", "Main heading in the changelog window. The placeholder is the app name and must remain verbatim.", root.locale, root.appName)
                            font.pointSize: 17
                            font.weight: Font.DemiBold
                        }
                    }

                    Label {
                        id: version

                        objectName: "version"
                        text: VantryTexts.text("changelog.header.version", "Version %1", "Subheading in the changelog window. The placeholder is the app display version and must remain verbatim.", root.locale, root.appVersion)
                        opacity: 0.7
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                }

                MenuSeparator {
                    Layout.fillWidth: true
                    padding: 0
                }

                ScrollView {
                    id: scroll

                    objectName: "notesScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    contentWidth: availableWidth
                    clip: true
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                    ChangelogDocumentContent {
                        objectName: "notes"
                        x: 24
                        width: scroll.availableWidth - 48
                        markdown: root.markdown
                        locale: root.locale
                    }
                }

                MenuSeparator {
                    Layout.fillWidth: true
                    padding: 0
                }

                RowLayout {
                    objectName: "footer"
                    Layout.fillWidth: true
                    Layout.margins: 12

                    Label {
                        objectName: "moreReleaseNotes"
                        visible: String(root.fullReleaseNotesURL) !== ""
                        text: "<a href=\"%1\">%2</a>".arg(root.fullReleaseNotesURL).arg(VantryTexts.text("changelog.footer.moreReleaseNotes", "More release notes …", "Link in the changelog window footer. Opens the app-owned full release notes URL. Keep the ellipsis and use a concise label.", root.locale))
                        textFormat: Text.StyledText
                        linkColor: LinkColours.link
                        onLinkActivated: link => Links.open(link)
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Label {
                        objectName: "failure"
                        visible: root.presentation.acknowledgementFailed
                        text: VantryTexts.text("changelog.footer.markReadFailure", "Couldn't mark this release as read. Try again.", "Changelog window footer error shown when persisting the read acknowledgement fails. Keep the tone concise and actionable.", root.locale)
                        color: PaletteColours.error
                        font.pointSize: 9
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignRight
                        // Wraps rather than pushing the button out of the window.
                        Layout.fillWidth: true
                        Layout.minimumWidth: 80
                        Layout.maximumWidth: 240
                    }

                    ProminentButton {
                        id: markAsRead

                        readonly property string title: VantryTexts.text("changelog.footer.action.markAsRead", "Mark as read", "Prominent default button in the changelog window footer. Persists the current changelog checksum and dismisses the window.", root.locale)

                        objectName: "markAsRead"
                        text: root.presentation.isAcknowledging ? "" : title
                        highlighted: true
                        enabled: !root.presentation.isAcknowledging
                        Layout.minimumWidth: 88 + leftPadding + rightPadding
                        Accessible.name: title
                        onClicked: root.presentation.startAcknowledging()

                        BusyIndicator {
                            objectName: "acknowledging"
                            anchors.centerIn: parent
                            height: parent.height - 4
                            width: height
                            // The style's padding leaves a single dot at a button's height.
                            padding: 0
                            running: visible
                            visible: root.presentation.isAcknowledging
                        }
                    }
                }
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: markAsRead.enabled
        onActivated: root.presentation.startAcknowledging()
    }

    // Closing leaves the notes unread, as the window's close button does.
    Shortcut {
        objectName: "closeShortcut"
        sequences: ["Escape"]
        onActivated: root.Window.window.close()
    }

    // The notes scroll with the keys wherever the focus is; no control of the window uses these keys.
    Shortcut {
        sequences: ["Down"]
        onActivated: root.scrollNotes(0.1)
    }

    Shortcut {
        sequences: ["Up"]
        onActivated: root.scrollNotes(-0.1)
    }

    Shortcut {
        sequences: ["PgDown"]
        onActivated: root.scrollNotes(0.9)
    }

    Shortcut {
        sequences: ["PgUp"]
        onActivated: root.scrollNotes(-0.9)
    }

    Shortcut {
        sequences: ["Ctrl+Home", "Home"]
        onActivated: root.scrollNotes(-1000)
    }

    Shortcut {
        sequences: ["Ctrl+End", "End"]
        onActivated: root.scrollNotes(1000)
    }

    FocusRing {
    }
}
