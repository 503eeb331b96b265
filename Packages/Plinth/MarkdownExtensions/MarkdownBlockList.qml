import QtQuick
import Plinth.MarkdownExtensions

// Blocks one under another. Between two neighbours lies the larger of the first one's bottom margin and
// the second one's top margin; the first block has no space above it.
Column {
    id: root

    required property var blocks
    required property MarkdownTheme theme
    required property font baseFont
    // The blocks of an item of a tight list follow one another without space.
    property bool tight: false
    property bool selectable: false
    readonly property real em: baseFont.pointSize * 4 / 3

    function margins(block) {
        const t = root.theme;
        switch (block.kind) {
        case "heading":
            return {
                "top": t.headingTopMarginRem * em,
                "bottom": t.headingBottomMarginRem * em
            };
        case "codeBlock":
            return {
                "top": t.codeBlockTopMarginEm * em,
                "bottom": t.codeBlockBottomMarginEm * em
            };
        case "table":
            return {
                "top": t.tableTopMarginEm * em,
                "bottom": t.tableBottomMarginEm * em
            };
        case "thematicBreak":
            return {
                "top": t.thematicBreakMarginEm * em,
                "bottom": t.thematicBreakMarginEm * em
            };
        default:
            return {
                "top": t.paragraphTopMarginEm * em,
                "bottom": t.paragraphBottomMarginEm * em
            };
        }
    }

    Repeater {
        model: root.blocks

        // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
        // qmllint disable unqualified
        delegate: Item {
            id: slot

            required property var modelData
            required property int index
            readonly property real spaceAbove: index === 0 || root.tight ? 0 : Math.max(root.margins(root.blocks[index - 1]).bottom, root.margins(modelData).top)

            width: root.width
            height: spaceAbove + loader.height
            implicitWidth: loader.implicitWidth

            Loader {
                id: loader

                y: slot.spaceAbove
                width: slot.width
                sourceComponent: {
                    switch (slot.modelData.kind) {
                    case "heading":
                        return heading;
                    case "codeBlock":
                        return codeBlock;
                    case "quote":
                        return quote;
                    case "list":
                        return list;
                    case "table":
                        return table;
                    case "thematicBreak":
                        return thematicBreak;
                    case "rawHtml":
                        return rawHtml;
                    default:
                        return paragraph;
                    }
                }
            }

            Component {
                id: heading

                MarkdownHeading {
                    block: slot.modelData
                    theme: root.theme
                    baseFont: root.baseFont
                    selectable: root.selectable
                }
            }

            Component {
                id: paragraph

                MarkdownParagraph {
                    block: slot.modelData
                    theme: root.theme
                    baseFont: root.baseFont
                    selectable: root.selectable
                }
            }

            Component {
                id: rawHtml

                MarkdownParagraph {
                    objectName: "markdown.rawHtml"
                    whiteSpace: "pre-wrap"
                    block: slot.modelData
                    theme: root.theme
                    baseFont: root.baseFont
                    selectable: root.selectable
                }
            }

            Component {
                id: codeBlock

                MarkdownCodeBlock {
                    block: slot.modelData
                    theme: root.theme
                    baseFont: root.baseFont
                    selectable: root.selectable
                }
            }

            Component {
                id: quote

                MarkdownQuote {
                    block: slot.modelData
                    theme: root.theme
                    baseFont: root.baseFont
                    selectable: root.selectable
                }
            }

            Component {
                id: list

                MarkdownList {
                    block: slot.modelData
                    theme: root.theme
                    baseFont: root.baseFont
                    selectable: root.selectable
                }
            }

            Component {
                id: table

                MarkdownTable {
                    block: slot.modelData
                    theme: root.theme
                    baseFont: root.baseFont
                    selectable: root.selectable
                }
            }

            Component {
                id: thematicBreak

                MarkdownThematicBreak {
                }
            }
        }
        // qmllint enable unqualified
    }
}
