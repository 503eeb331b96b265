import QtQuick

// A divider line across the view.
Rectangle {
    objectName: "markdown.thematicBreak"
    implicitHeight: 1
    height: 1
    color: palette.mid

    SystemPalette {
        id: palette
    }
}
