import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Plinth.ViewExtensions
import UI.MainWindow.HomeTab

// The Home tab: the setup page until every required permission is granted, then the completed page. The
// setup's permissions are read every second while the page is on screen.
Item {
    id: root

    required property SetupModel setup
    required property TaggerActionRemovalModel cleanup
    // Without a tray host the menu-bar menu cannot be opened from a tray icon; one line says so.
    property bool trayHostMissing: false
    property bool appeared: false
    // On screen: shown in its window, and the window is open.
    readonly property bool shown: visible && Window.window !== null && Window.window.visible

    function follow() {
        if (shown === appeared)
            return;
        appeared = shown;
        if (appeared)
            setup.appear();
        else
            setup.disappear();
    }

    implicitWidth: scroller.implicitWidth
    implicitHeight: scroller.implicitHeight
    onShownChanged: follow()
    Component.onCompleted: follow()
    Component.onDestruction: if (appeared)
        setup.disappear()

    ScrollableIfNeeded {
        id: scroller

        anchors.fill: parent
        alignment: Text.AlignTop

        ColumnLayout {
            spacing: 16

            Label {
                objectName: "trayHostMissing"
                visible: root.trayHostMissing
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                wrapMode: Text.Wrap
                text: Texts.text("home.trayHost.missing", "Quillet's menu needs a system tray, which this desktop does not offer: open the menu with the global hot key set in Settings.", "One line on the Home page when the desktop has no system tray.")
            }

            Loader {
                objectName: "page"
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.bottomMargin: 20
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                sourceComponent: root.setup.allRequiredPermissionsGranted ? completed : incomplete
            }
        }
    }

    // Qt 6.4's qmllint does not see the file's ids inside a component; they resolve at run time.
    // qmllint disable unqualified
    Component {
        id: incomplete

        IncompleteSetupPartial {
            objectName: "incompleteSetup"
            setup: root.setup
        }
    }

    Component {
        id: completed

        SetupCompletedPartial {
            objectName: "setupCompleted"
            setup: root.setup
            cleanup: root.cleanup
        }
    }
    // qmllint enable unqualified
}
