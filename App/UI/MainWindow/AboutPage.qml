import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plinth.CustomViews
import DesktopUI
import UI.MainWindow

// The About tab: icon, name and version, the links, the contact flow and the maker's artwork.
ScrollView {
    id: root

    property AboutPageModel model: AboutPages.livePage(root)

    objectName: "aboutPage"
    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: root.availableWidth
        spacing: 32

        Item {
            implicitHeight: 4
        }

        AppTitlePartial {
            img: "qrc:/qt/qml/UI/MainWindow/Images/appIcon.svg"
            model: root.model
            Layout.alignment: Qt.AlignHCenter
        }

        ColumnLayout {
            spacing: 4
            Layout.alignment: Qt.AlignHCenter

            RowLayout {
                Layout.alignment: Qt.AlignHCenter

                LinkButton {
                    objectName: "whatsNewButton"
                    text: Texts.text("about.changelog.open", "What's New", "About page button that opens the release notes.")
                    onClicked: root.model.showWhatsNew()
                }

                Label {
                    visible: versionHistory.active
                    text: " · "
                    Accessible.ignored: true
                }

                Loader {
                    id: versionHistory

                    active: root.model.versionHistoryURL !== ""
                    visible: active

                    sourceComponent: RefLink {
                        objectName: "versionHistoryLink"
                        title: Texts.text("about.versionHistory.open", "Version History", "About page link to the online version history.")
                        url: root.model.versionHistoryURL
                    }
                }
            }

            Loader {
                active: root.model.acknowledgementsURL !== ""
                visible: active
                Layout.alignment: Qt.AlignHCenter

                sourceComponent: RefLink {
                    objectName: "acknowledgementsLink"
                    title: Texts.text("about.acknowledgements.open", "Thanks & Acknowledgements", "About page link to the acknowledgements.")
                    url: root.model.acknowledgementsURL
                }
            }

            Loader {
                active: root.model.privacyPolicyURL !== ""
                visible: active
                Layout.alignment: Qt.AlignHCenter

                sourceComponent: RefLink {
                    objectName: "privacyPolicyLink"
                    title: Texts.text("about.privacyPolicy.open", "Privacy Policy", "About page link to the privacy policy.")
                    url: root.model.privacyPolicyURL
                }
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.alignment: Qt.AlignHCenter

            LinkButton {
                objectName: "contactButton"
                text: Texts.text("about.contactAuthor", "Contact the author", "About page button that writes to the author with a diagnostics report.")
                systemName: "paperplane"
                busy: root.model.contacting
                Layout.alignment: Qt.AlignHCenter
                onClicked: root.model.contactAuthor()
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter

                LinkButton {
                    objectName: "websiteButton"
                    visible: root.model.hasWebsite
                    text: Texts.text("about.website.open", "Website", "About page button that opens the website.")
                    systemName: "safari"
                    onClicked: root.model.openWebsite()
                }

                Label {
                    visible: root.model.hasWebsite && (root.model.hasBluesky || root.model.hasMastodon)
                    text: " · "
                    Accessible.ignored: true
                }

                LinkButton {
                    objectName: "blueskyButton"
                    visible: root.model.hasBluesky
                    text: "Bluesky"
                    imageSource: "qrc:/qt/qml/UI/MainWindow/Images/blueskyIcon.svg"
                    onClicked: root.model.openBluesky()
                }

                Label {
                    visible: root.model.hasBluesky && root.model.hasMastodon
                    text: " · "
                    Accessible.ignored: true
                }

                LinkButton {
                    objectName: "mastodonButton"
                    visible: root.model.hasMastodon
                    text: "Mastodon"
                    imageSource: "qrc:/qt/qml/UI/MainWindow/Images/mastodonIcon.svg"
                    onClicked: root.model.openMastodon()
                }
            }
        }

        MadeForYouPartial {
            model: root.model
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
        }

        Item {
            implicitHeight: 4
        }
    }
}
