import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plinth.CustomViews
import Plinth.MarkdownExtensions
import UI.MainWindow.HomeTab

// Asks the user to delete the legacy Tagger actions by hand, listing the workflows that still hold one;
// a row opens its workflow in the Shortcuts editor.
Rectangle {
    id: root

    required property TaggerActionRemovalModel cleanup
    readonly property color windowText: systemPalette.windowText

    implicitWidth: column.implicitWidth + 2 * column.anchors.margins
    implicitHeight: column.implicitHeight + 2 * column.anchors.margins
    radius: 8
    color: Qt.rgba(1, 1, 0, 0.2)

    SystemPalette {
        id: systemPalette
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        LocalizedMarkdownView {
            objectName: "cleanupInstructions"
            Layout.fillWidth: true
            theme: LocalizedMarkdown.theme
            key: "migration.legacyTaggerAction.cleanupInstructions"
            defaultText: "## Clean up old Tagger actions\n\n**In Quillet 2025.4, the way you tag your workflows has changed:** When you open a workflow in the Shortcuts editor, Quillet shows a panel for tagging next to the workflow's window. This means that the Quillet Tagger actions are no longer needed.\n\nThe following workflows still contain Tagger actions, which should be removed. Click a workflow name in this list to open it in the Shortcuts editor, then delete the **Quillet Tagger** action from the workflow:"
            translatorComment: "Notice above the list of workflows that still hold the legacy Tagger action."
        }

        // Creates only the rows in sight: a library can hold thousands of such workflows.
        ListView {
            id: workflowList

            readonly property int tallest: 320

            objectName: "cleanupWorkflows"
            clip: true
            spacing: 4
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.cleanup
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, tallest)

            ScrollBar.vertical: ScrollBar {
                id: scrollBar

                policy: workflowList.contentHeight > workflowList.tallest ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
            // qmllint disable unqualified
            delegate: ItemDelegate {
                id: row

                required property string workflowID
                required property string title

                objectName: "cleanupRow"
                width: workflowList.width - (scrollBar.visible ? scrollBar.width : 0)
                topPadding: 2
                bottomPadding: 2
                leftPadding: 8
                rightPadding: 8
                onClicked: root.cleanup.open(workflowID)

                background: Rectangle {
                    radius: 4
                    color: Qt.rgba(root.windowText.r, root.windowText.g, root.windowText.b, 0.1)
                }

                contentItem: RowLayout {
                    Label {
                        objectName: "cleanupTitle"
                        Layout.fillWidth: true
                        text: row.title
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }

                    Symbol {
                        systemName: "arrow.up.right.square"
                        font.pointSize: 9
                        opacity: 0.6
                        // Layouts size by implicit size, which for an image is its source's.
                        Layout.preferredWidth: width
                        Layout.preferredHeight: height
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
