import QtQuick
import QtQuick.Layouts
import UI.MainWindow

// The maker's signature artwork, as wide as the page allows; a click opens the maker's site.
Image {
    id: root

    required property AboutPageModel model

    objectName: "madeForYou"
    source: "qrc:/qt/qml/UI/MainWindow/Images/madeForYou.svg"
    fillMode: Image.PreserveAspectFit
    // The artwork's height for its width, so it is exactly as tall as the width requires.
    readonly property real aspectRatio: 160 / 600

    sourceSize.width: Math.max(1, Math.round(width * 2))
    Layout.preferredHeight: width * aspectRatio
    Accessible.role: Accessible.Graphic
    Accessible.name: root.model.madeForYouAccessibilityLabel

    HoverHandler {
        enabled: root.model.hasMakerWebsite
        // Qt 6.4's qmllint has no type for cursor shapes.
        cursorShape: Qt.PointingHandCursor // qmllint disable type property
    }

    TapHandler {
        enabled: root.model.hasMakerWebsite
        onTapped: root.model.openMakerWebsite()
    }
}
