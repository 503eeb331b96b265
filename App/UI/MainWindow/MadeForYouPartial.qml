import QtQuick
import DesktopUI
import UI.MainWindow

// The maker's signature artwork, as wide as it is given and exactly as tall as that width requires; a
// click, or Return or Space once Tab reached it, opens the maker's site.
Image {
    id: root

    required property AboutPageModel model

    objectName: "madeForYou"
    // Drawn in lighter inks for a dark palette, so the byline reads on either.
    source: PaletteColours.dark ? "qrc:/qt/qml/UI/MainWindow/Images/madeForYou-dark.svg" : "qrc:/qt/qml/UI/MainWindow/Images/madeForYou.svg"
    fillMode: Image.PreserveAspectFit
    height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
    Accessible.role: root.model.hasMakerWebsite ? Accessible.Link : Accessible.Graphic
    Accessible.name: root.model.madeForYouAccessibilityLabel
    activeFocusOnTab: root.model.hasMakerWebsite
    Keys.onReturnPressed: root.model.openMakerWebsite()
    Keys.onSpacePressed: root.model.openMakerWebsite()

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
