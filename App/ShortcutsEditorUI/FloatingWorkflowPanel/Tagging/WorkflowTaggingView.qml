import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import ShortcutsEditorUI.FloatingWorkflowPanel.Tagging

// The tag editor of the floating panel for the edited workflow: heading, the error line, the tags and the
// add button or form. Loads the workflow when shown and whenever the workflow changes.
ColumnLayout {
    id: root

    required property WorkflowTaggingModel model
    required property string workflowID

    // Setting the initial workflow also signals a change; the first load waits for completion.
    property bool shown: false

    spacing: 12
    onWorkflowIDChanged: {
        if (shown)
            model.loadInitialData(workflowID);
    }
    Component.onCompleted: {
        shown = true;
        model.loadInitialData(workflowID);
    }

    SystemPalette {
        id: palette
    }

    Label {
        objectName: "heading"
        text: Texts.text("shortcutsEditor.tagging.header", "Workflow is shown in Quillet for …", "Heading of the tagging section in the floating Shortcuts-editor panel, above the applications the workflow is shown for.")
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Label {
        objectName: "errorLine"
        visible: root.model.hasError
        text: root.model.errorMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PaletteColours.error
        font.pointSize: Qt.application.font.pointSize - 2 // qmllint disable type property
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        Layout.fillWidth: true

        background: Rectangle {
            radius: 4
            color: PaletteColours.errorBackground
        }
    }

    // Said before any change is tried: the tags below are all there, only changing them has to wait.
    Label {
        objectName: "readOnlyLine"
        visible: text.length > 0
        text: root.model.readOnlyNotice
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pointSize: Qt.application.font.pointSize - 2 // qmllint disable type property
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        Layout.fillWidth: true

        background: Rectangle {
            radius: 4
            color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.08)
        }
    }

    Label {
        objectName: "emptyText"
        visible: root.model.tags.count === 0
        text: Texts.text("shortcutsEditor.tagging.empty", "No app yet", "Shown in the floating Shortcuts-editor panel in place of the list when the workflow has no tag.")
        color: palette.placeholderText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    // Creates only the rows in sight: a workflow can hold thousands of tags.
    ListView {
        id: tagList

        objectName: "tagList"
        visible: root.model.tags.count > 0
        clip: true
        spacing: 6
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.model.tags
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, 300)

        ScrollBar.vertical: ScrollBar {
            id: scrollBar

            policy: tagList.contentHeight > 300 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
        // qmllint disable unqualified
        delegate: TagRowView {
            required property int index

            objectName: "tagRow"
            x: 2
            width: tagList.width - 4 - (scrollBar.visible ? scrollBar.width : 0)
            canDelete: root.model.canChangeTags
            onDeleteRequested: root.model.deleteTag(index)
        }
    }

    Button {
        objectName: "addButton"
        visible: !root.model.isAddingNewTag
        enabled: !root.model.isLoading && root.model.canChangeTags
        text: root.model.tags.count === 0 ? Texts.text("shortcutsEditor.tagging.addFirst", "Add to an app", "Button in the floating Shortcuts-editor panel that opens the form to show the workflow for a first application.") : Texts.text("shortcutsEditor.tagging.addAnother", "Add to another app", "Button in the floating Shortcuts-editor panel that opens the form to show the workflow for one more application.")
        onClicked: root.model.startAddingTag()
    }

    AddTagFormView {
        objectName: "addForm"
        visible: root.model.isAddingNewTag
        hasSelectedApp: root.model.hasSelectedApp
        selectedAppName: root.model.selectedAppName
        submenuText: root.model.submenuText
        availableApps: root.model.availableApps
        canSave: root.model.canChangeTags
        Layout.fillWidth: true
        onAppChosen: index => root.model.selectApp(index)
        onSubmenuEdited: text => root.model.submenuText = text
        onSave: root.model.saveNewTag(root.workflowID)
        onCancel: root.model.cancelAddingTag()
    }
}
