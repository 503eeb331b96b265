import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Plinth.MarkdownExtensions
import UI.MainWindow.HomeTab

// The setup page: an introduction and a row per permission still to be asked for.
ColumnLayout {
    id: root

    required property SetupModel setup

    // The first permission still to ask for takes the keyboard focus, so Space asks for it.
    function focusFirstRequest() {
        for (const row of [folderRow, automationRow, accessibilityRow]) {
            if (row.visible && row.requestable) {
                row.takeFocus();
                return;
            }
        }
    }

    spacing: 16
    // Once the page is in a window, whose focus it is: a window built a slice at a time takes its pages
    // only when they are all made.
    Window.onWindowChanged: {
        if (Window.window)
            Qt.callLater(focusFirstRequest);
    }

    LocalizedMarkdownView {
        objectName: "introduction"
        Layout.fillWidth: true
        theme: LocalizedMarkdown.theme
        key: "onboarding.introduction"
        defaultText: "## Setting up Quillet\n\nQuillet is a system tray app that displays Shortcuts workflows. It allows you to \"tag\" workflows to an application. When that app is active and in front, Quillet will show its tagged workflows in a menu.\n\nTo start, please allow the app to read your Shortcuts data and run workflows."
        translatorComment: "Introduction at the top of the setup page of the main window."
    }

    PermissionRow {
        id: folderRow

        objectName: "folderRow"
        permission: root.setup.folderAccess
        requesting: root.setup.isRequestingPermission
        label: Texts.text("permission.shortcutsFolder.grant", "Grant read access to Shortcuts folder", "Setup button that opens the folder dialog for the Shortcuts folder.")
        onRequested: root.setup.requestFolderAccess()
    }

    LocalizedMarkdownView {
        objectName: "automationExplanation"
        visible: root.setup.needsAutomationPermissions
        Layout.fillWidth: true
        theme: LocalizedMarkdown.theme
        key: "onboarding.automation.explanation"
        defaultText: "You have enabled AppleScript workflow execution in Settings, which requires automation permissions to trigger Shortcuts workflows."
        translatorComment: "Setup page text shown while the AppleScript workflow runner is chosen."
    }

    PermissionRow {
        id: automationRow

        objectName: "automationRow"
        visible: root.setup.needsAutomationPermissions
        permission: root.setup.automationPermissions
        requesting: root.setup.isRequestingPermission
        label: Texts.text("permission.automation.grant", "Grant permissions to trigger Shortcuts workflows", "Setup button that asks for the consent to automate Shortcuts Events.")
        onRequested: root.setup.requestAutomationPermissions()
    }

    LocalizedMarkdownView {
        objectName: "accessibilityExplanation"
        Layout.fillWidth: true
        theme: LocalizedMarkdown.theme
        key: "onboarding.accessibility.explanation"
        defaultText: "Quillet adds a floating panel to the Shortcuts editor that lets you tag your workflows. This requires accessibility permissions to monitor the Shortcuts editor. (Unfortunately, it's not possible to request accessibility access to just one single app – it's all or nothing.)"
        translatorComment: "Setup page text that explains why accessibility is needed."
    }

    PermissionRow {
        id: accessibilityRow

        objectName: "accessibilityRow"
        permission: root.setup.accessibilityPermissions
        requesting: root.setup.isRequestingPermission
        label: Texts.text("permission.accessibility.grant", "Grant accessibility permissions for floating panel", "Setup button that asks for accessibility.")
        onRequested: root.setup.requestAccessibilityPermissions()
    }

    MarkdownView {
        objectName: "accessibilityInstructions"
        Layout.fillWidth: true
        theme: LocalizedMarkdown.theme
        imageBaseUrl: Qt.resolvedUrl("Images/")
        markdown: Texts.text("onboarding.accessibility.instructions", "The button above turns on your desktop's accessibility support. It is one switch for all programs, not just for **%1**: while it is on, every program can share what its windows show with assistive tools such as screen readers, and %1 reads the Shortcuts editor's window through it. To turn it off again, switch off assistive technologies in your desktop's accessibility settings, or run `gsettings set org.gnome.desktop.interface toolkit-accessibility false`.\n\n![A drawing of the desktop's accessibility support: the switch \"Assistive technologies\", for all programs, is on, turned on by Quillet's button. Beside it, the Quillet Tagger panel reads the title of the Shortcuts editor's window.](setup-ax-permissions)", "Setup page instructions below the accessibility button: what the button turns on and how to turn it off. The argument is the app name. Keep the gsettings command unchanged.").arg(root.setup.appName)
    }

    Dialog {
        objectName: "folderErrorAlert"
        anchors.centerIn: Overlay.overlay
        width: 380
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: root.setup.hasFolderError
        title: Texts.text("onboarding.folderAccess.error.title", "Folder Access Error", "Title of the alert shown when the Shortcuts folder was not granted.")

        Label {
            objectName: "folderErrorMessage"
            width: parent.width
            text: root.setup.folderError
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            Button {
                objectName: "folderErrorDismiss"
                text: Texts.text("onboarding.folderAccess.error.dismiss", "OK", "Button that closes the folder access alert.")
                onClicked: root.setup.dismissFolderError()
            }
        }
    }
}
