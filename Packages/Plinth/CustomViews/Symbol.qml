import QtQuick

// A system symbol drawn as a glyph of the surrounding text: as high as the font's line, on its baseline,
// in the text colour.
Image {
    id: root

    required property string systemName
    property font font
    property color color: palette.windowText

    objectName: "symbol"
    width: metrics.height
    height: metrics.height
    baselineOffset: metrics.ascent
    fillMode: Image.PreserveAspectFit
    source: "image://symbol/" + systemName + "?color=" + color.toString().substring(1)

    FontMetrics {
        id: metrics

        font: root.font
    }

    SystemPalette {
        id: palette
    }
}
