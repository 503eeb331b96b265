import QtQuick
import DesktopUI
import Plinth.CustomViews

// A link to a web page; the address it opens carries ref=<bundle identifier>. Opens through the URL
// opener when clicked or activated from the keyboard.
Text {
    id: root

    required property string title
    required property string url
    readonly property url destination: RefLinks.destination(url)

    // An address that is not one was logged when the destination was made; it opens nothing.
    function activate() {
        if (String(destination) !== "")
            Links.open(destination);
    }

    objectName: "refLink"
    text: title
    color: LinkColours.link
    font.underline: hover.hovered || activeFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: title
    Keys.onReturnPressed: activate()
    Keys.onSpacePressed: activate()

    HoverHandler {
        id: hover

        // Qt 6.4\'s qmllint has no type for cursor shapes.
        cursorShape: Qt.PointingHandCursor // qmllint disable type property
    }

    TapHandler {
        onTapped: root.activate()
    }

    SystemPalette {
        id: palette
    }
}
