import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI

// One permission: its state mark, then the button that asks for it. A granted permission's button is
// plain and disabled; otherwise it is the prominent one, waiting while any request is under way.
RowLayout {
    id: root

    // The permission's kind: "unknown", "notRequested", "granted", "denied" or "error".
    required property string permission
    required property string label
    required property bool requesting
    readonly property bool granted: permission === "granted"
    readonly property bool failed: permission === "denied" || permission === "error"

    readonly property bool requestable: !granted && !requesting

    signal requested

    function takeFocus() {
        requestButton.forceActiveFocus();
    }

    spacing: 8

    Label {
        objectName: "mark"
        visible: root.granted || root.failed
        text: root.granted ? "✅" : "❌"
        Accessible.name: root.granted ? Texts.text("onboarding.permission.granted.accessibilityLabel", "Permission was granted", "Spoken label of the mark beside a granted permission on the setup page.") : Texts.text("onboarding.permission.error.accessibilityLabel", "An error occurred", "Spoken label of the mark beside a refused or failed permission on the setup page.")
    }

    ProminentButton {
        id: requestButton

        objectName: "requestButton"
        text: root.label
        // The prominent style: the accent colour, as the default button of a dialog.
        highlighted: !root.granted
        enabled: !root.granted && !root.requesting
        onClicked: root.requested()
    }
}
