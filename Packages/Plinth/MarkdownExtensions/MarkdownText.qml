import QtQuick
import DesktopUI
import Plinth.MarkdownExtensions

// The rich text of one block, read-only. Links open through the URL opener; the text can be selected and
// copied when the view allows it.
TextEdit {
    id: root

    // The block's rich text as the Markdown parser wrote it.
    property string markup
    property bool selectable: false
    // Space added between lines, as a share of the line height.
    property real lineSpacing: 0
    // How spaces and line breaks of the markup show (the CSS white-space values).
    property string whiteSpace: "normal"

    text: "<style>a { color: %1 }</style><div style=\"line-height: %2%; white-space: %3\">%4</div>".arg(LinkColours.link).arg((100 * (1 + lineSpacing)).toFixed(1)).arg(whiteSpace).arg(markup)
    readOnly: true
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    selectByMouse: selectable
    activeFocusOnPress: selectable
    color: palette.windowText
    selectionColor: palette.highlight
    selectedTextColor: palette.highlightedText
    onLinkActivated: link => Links.open(link)

    SystemPalette {
        id: palette
    }

    MarkdownTextInteraction {
    }

    HoverHandler {
        // Qt 6.4's qmllint has no type for cursor shapes.
        cursorShape: root.hoveredLink ? Qt.PointingHandCursor : root.selectable ? Qt.IBeamCursor : Qt.ArrowCursor // qmllint disable type property
    }
}
