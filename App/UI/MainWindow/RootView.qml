import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import UI.MainWindow
import UI.MainWindow.HomeTab
import UI.MainWindow.SettingsTab

// The main window's content: the tabs Home, Settings and About, and the build badge in the top-trailing
// corner.
Pane {
    id: root

    required property RootViewModel model

    objectName: "rootView"
    padding: 0

    // An inline component sees none of the file's ids: it is given the model.
    component RootTab: TabButton {
        required property RootViewModel rootModel
        required property int tabIndex

        objectName: "tab"
        text: rootModel.tabLabels[tabIndex]
        width: implicitWidth
        icon.source: "image://symbol/" + rootModel.tabSymbols[tabIndex]
        // The style leaves symbols in the colour they were drawn in.
        icon.color: palette.buttonText
        icon.width: 16
        icon.height: 16
        // A screen reader switches tabs with the press action, which Qt 6.4 does not offer on tabs.
        Accessible.onPressAction: rootModel.selectedIndex = tabIndex
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ApplicationMenuBar {
            Layout.fillWidth: true
            commands: root.model.commands
        }

        TabBar {
            id: tabs

            objectName: "tabBar"
            // Centred: as wide as its tabs, with equal room on both sides.
            Layout.leftMargin: (root.width - implicitWidth) / 2
            Layout.topMargin: 10
            currentIndex: root.model.selectedIndex
            onCurrentIndexChanged: root.model.selectedIndex = currentIndex

            // The tabs are fixed: made with the bar, before its current index is bound, so that making them
            // never moves it.
            RootTab {
                rootModel: root.model
                tabIndex: 0
            }

            RootTab {
                rootModel: root.model
                tabIndex: 1
            }

            RootTab {
                rootModel: root.model
                tabIndex: 2
            }
        }

        StackLayout {
            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.model.selectedIndex

            HomeTab {
                objectName: "homeTab"
                setup: root.model.setup
                cleanup: root.model.cleanup
                trayHostMissing: root.model.trayHostMissing
            }

            // Made when first chosen, then kept.
            Loader {
                active: root.model.madePages[1]

                sourceComponent: SettingsPage {
                }
            }

            Loader {
                active: root.model.madePages[2]

                sourceComponent: AboutPage {
                }
            }
        }
    }

    PreparedBuildTag {
        anchors.top: parent.top
        anchors.right: parent.right
    }

    FocusRing {
    }
}
