import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Plinth.CustomViews
import Plinth.MarkdownExtensions
import ShortcutsEditorUI.FloatingWorkflowPanel

// The edited workflow's run link: a heading and a Copy button that confirms each copy for a second; with
// hints on, what the link is for and where to read more.
ColumnLayout {
    id: root

    required property RunWorkflowLinkModel model
    // Qt 6.4's qmllint has no type for the application font.
    // qmllint disable type property
    readonly property real calloutPointSize: Qt.application.font.pointSize - 1

    // qmllint enable type property
    RowLayout {
        Layout.fillWidth: true

        Label {
            objectName: "runLinkTitle"
            text: Texts.text("shortcutsEditor.runLink.title", "Local link for running workflow", "Heading in the floating Shortcuts-editor panel above the local URL used to run the selected workflow.")
            font.pointSize: root.calloutPointSize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Button {
            objectName: "copyButton"

            readonly property string symbolName: root.model.showCopySuccess ? "checkmark" : "doc.on.clipboard"

            text: Texts.text("shortcutsEditor.runLink.copy", "Copy", "Button in the floating Shortcuts-editor panel that copies the selected workflow's local Run URL to the clipboard.")
            font.pointSize: root.calloutPointSize
            icon.source: "image://symbol/" + symbolName
            // The style leaves symbols in the colour they were drawn in; they take the button's text colour.
            icon.color: palette.buttonText
            enabled: !root.model.showCopySuccess
            onClicked: root.model.copy()
        }
    }

    LocalizedMarkdownView {
        objectName: "runLinkHint"
        visible: root.model.showHints
        key: "shortcutsEditor.runLink.hint"
        defaultText: "**Hint:** Quillet can run your workflows from anywhere on your computer. Just paste the link in any other app, like a notes app, your calendar, or Obsidian. When you click it, this workflow will be executed."
        translatorComment: "Hint in the floating Shortcuts-editor panel below the run link. Keep the bold 'Hint:' prefix, 'Quillet' and 'Obsidian' unchanged."
        font.pointSize: root.calloutPointSize
        opacity: 0.7
        Layout.fillWidth: true
    }

    // Without a documentation address there is no page to link to.
    Loader {
        objectName: "runLinkLearnMore"
        active: root.model.learnMoreURL !== ""
        visible: root.model.showHints && active
        Layout.fillWidth: true

        // Qt 6.4's qmllint does not see the file's ids inside a component; they resolve at run time.
        // qmllint disable unqualified
        sourceComponent: RefLink {
            title: Texts.text("shortcutsEditor.runLink.learnMore", "Learn more…", "Link in the floating Shortcuts-editor panel that opens documentation about local workflow Run URLs.")
            url: root.model.learnMoreURL
            font.pointSize: root.calloutPointSize
            wrapMode: Text.Wrap
        }
    }
}
