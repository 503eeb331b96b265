import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import ShortcutsEditorUI.FloatingWorkflowPanel
import ShortcutsEditorUI.FloatingWorkflowPanel.Tagging
import ShortcutsEditorUI.FloatingWorkflowPanel.TaggerActionNotice

// The panel's content: the header with the focused window's title and the status dot and, while a
// workflow is edited, its tags, its run link and the legacy-action notice. The panel window hosts it and
// follows its implicit height; dragging its background moves the window. Without a model it shows the
// idle header.
Item {
    id: root

    property FloatingPanelModel model: null
    // Whether the build badge shows; release builds show none.
    property alias buildTagShown: buildTag.shown

    // Each time the panel comes on screen; the feature observes once however often that is.
    readonly property bool onScreen: visible && Window.window !== null && Window.window.visible

    objectName: "floatingPanelView"
    implicitWidth: 280
    implicitHeight: Math.min(content.implicitHeight, 600)
    clip: true
    // Escape on any of its controls ends the edit: the focus leaves them, so the keyboard goes back to the
    // editor; typed text stays.
    Keys.onEscapePressed: root.forceActiveFocus()
    onOnScreenChanged: {
        if (onScreen && model)
            model.startObservingInspectorState();
    }
    Component.onCompleted: {
        if (onScreen && model)
            model.startObservingInspectorState();
    }

    Pane {
        id: content

        width: root.width
        padding: 12

        ColumnLayout {
            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true

                Label {
                    objectName: "panelTitle"
                    text: root.model ? root.model.displayTitle : "Shortcuts"
                    textFormat: Text.PlainText
                    font.bold: true
                    // qmllint disable type property
                    font.pointSize: Qt.application.font.pointSize + 1
                    // qmllint enable type property
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }

                Rectangle {
                    objectName: "statusDot"
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 4
                    color: root.model ? root.model.statusColor : "#8e8e93"
                }
            }

            // One section per workflow: another workflow makes new views with fresh state.
            Repeater {
                objectName: "workflowSections"
                model: root.model && root.model.showsWorkflowSection ? [root.model.workflowID] : []

                // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
                // qmllint disable unqualified
                delegate: ColumnLayout {
                    required property string modelData

                    objectName: "workflowSection"
                    spacing: 12
                    Layout.fillWidth: true

                    PanelDivider {
                    }

                    WorkflowTaggingView {
                        model: root.model.workflowTagging
                        workflowID: modelData
                        Layout.fillWidth: true
                    }

                    PanelDivider {
                    }

                    RunWorkflowLinkView {
                        model: root.model.runWorkflowLink
                        Layout.fillWidth: true
                    }

                    PanelDivider {
                        visible: root.model.showsTaggerActionNotice
                    }

                    TaggerActionNoticeView {
                        objectName: "taggerActionNotice"
                        visible: root.model.showsTaggerActionNotice
                        Layout.fillWidth: true
                    }
                }
                // qmllint enable unqualified
            }
        }

        background: Rectangle {
            color: content.palette.window
            radius: 10
            border.color: content.palette.mid

            DragHandler {
                target: null
                onActiveChanged: {
                    if (active)
                        root.Window.window.startSystemMove();
                }
            }
        }
    }

    PreparedBuildTag {
        id: buildTag

        anchors.top: root.top
        anchors.right: root.right
    }

    FocusRing {
    }
}
