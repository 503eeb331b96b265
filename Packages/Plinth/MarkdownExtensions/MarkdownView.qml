import QtQuick
import Plinth.MarkdownExtensions

// A Markdown text drawn with a theme. Links open through the URL opener; raw HTML shows as text.
Item {
    id: root

    property string markdown
    property url baseUrl
    property url imageBaseUrl
    // Links of other schemes show as their text; empty allows every scheme.
    property var linkSchemes: []
    // Lets the reader select the text of a block and copy it.
    property bool selectable: false
    property MarkdownTheme theme: LocalizedMarkdown.baseTheme
    property font font

    implicitWidth: blockList.implicitWidth
    implicitHeight: blockList.implicitHeight

    MarkdownContent {
        id: content

        markdown: root.markdown
        baseUrl: root.baseUrl
        imageBaseUrl: root.imageBaseUrl
        linkSchemes: root.linkSchemes
        inlineCodeStyle: "font-family: monospace; font-size: %1pt".arg(root.font.pointSize * root.theme.inlineCodeScale)
    }

    MarkdownBlockList {
        id: blockList

        width: root.width
        blocks: content.blocks
        theme: root.theme
        baseFont: root.font
        selectable: root.selectable
    }
}
