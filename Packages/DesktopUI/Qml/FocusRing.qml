import QtQuick
import DesktopUI

// The ring around the control that has the keyboard focus, one look for every kind of control: drawn
// outside the control's edge, where a prominent (filled) button draws nothing of its own. One per window,
// anywhere in it.
Item {
    id: root

    FocusTracker {
        id: tracker

        window: root.Window.window
    }

    SystemPalette {
        id: palette
    }

    Rectangle {
        objectName: "focusRing"
        // Inside the control, so that it moves and scrolls with it.
        parent: tracker.target ?? root
        visible: tracker.target !== null
        anchors.fill: parent
        anchors.margins: -3
        z: 1000
        radius: 4
        color: "transparent"
        border.width: 2
        border.color: palette.highlight
    }
}
