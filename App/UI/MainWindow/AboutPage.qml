import QtQuick
import QtQuick.Controls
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

    Column {
        width: root.availableWidth
        spacing: 32
        topPadding: 20
        bottomPadding: 20

        AppTitlePartial {
            img: "qrc:/qt/qml/UI/MainWindow/Images/appIcon.svg"
            model: root.model
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Column {
            spacing: 4
            anchors.horizontalCenter: parent.horizontalCenter

            Row {
                anchors.horizontalCenter: parent.horizontalCenter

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

                    // Qt 6.4's qmllint does not see the file's ids inside a component; they resolve at run time.
                    // qmllint disable unqualified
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
                anchors.horizontalCenter: parent.horizontalCenter

                sourceComponent: RefLink {
                    objectName: "acknowledgementsLink"
                    title: Texts.text("about.acknowledgements.open", "Thanks & Acknowledgements", "About page link to the acknowledgements.")
                    url: root.model.acknowledgementsURL
                }
            }

            Loader {
                active: root.model.privacyPolicyURL !== ""
                visible: active
                anchors.horizontalCenter: parent.horizontalCenter

                sourceComponent: RefLink {
                    objectName: "privacyPolicyLink"
                    title: Texts.text("about.privacyPolicy.open", "Privacy Policy", "About page link to the privacy policy.")
                    url: root.model.privacyPolicyURL
                }
            }
        }

        Column {
            spacing: 4
            anchors.horizontalCenter: parent.horizontalCenter

            LinkButton {
                objectName: "contactButton"
                text: Texts.text("about.contactAuthor", "Contact the author", "About page button that writes to the author with a diagnostics report.")
                systemName: "paperplane"
                busy: root.model.contacting
                anchors.horizontalCenter: parent.horizontalCenter
                onClicked: root.model.contactAuthor()
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter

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
            width: Math.min(parent.width - 80, 480)
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
