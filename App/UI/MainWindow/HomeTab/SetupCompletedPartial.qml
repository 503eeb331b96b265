import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Plinth.CustomViews
import Plinth.MarkdownExtensions
import UI.MainWindow.HomeTab

// What the Home page shows once every required permission is granted: the clean-up notice while
// workflows still hold the legacy action, then how to use Quillet.
ColumnLayout {
    id: root

    required property SetupModel setup
    required property TaggerActionRemovalModel cleanup

    spacing: 16

    ShowInDebugOnly {
        Button {
            objectName: "resetPermissionsButton"
            // "&" would mark a mnemonic.
            text: Texts.text("permission.debug.resetFolderAndAutomation", "Remove folder access & automation permissions", "Development-only button that forgets the folder grant and the automation consent.").replace("&", "&&")
            enabled: !root.setup.isRequestingPermission
            onClicked: root.setup.resetAllPermissions()
        }
    }

    TaggerActionRemovalPartial {
        objectName: "cleanupList"
        visible: root.cleanup.count > 0
        Layout.fillWidth: true
        cleanup: root.cleanup
    }

    LocalizedMarkdownView {
        objectName: "instructions"
        Layout.fillWidth: true
        theme: LocalizedMarkdown.theme
        imageBaseUrl: Qt.resolvedUrl("Images/")
        key: "onboarding.completed.instructions"
        defaultText: "## How to use Quillet\n\nOpen a workflow in Shortcuts, and Quillet will show a floating panel that allows you to tag the workflow with an app. Select the app for which you want to show the workflow in Quillet's menu – for example, Firefox.\n\nThe floating panel appears automatically when you're editing a workflow in Shortcuts, making it easy to organize your workflows by the apps they're intended for.\n\n![The Shortcuts editor with a workflow titled \"My Firefox workflow\". It contains a Comment action with the text \"Just a silly example workflow\" and a \"Show notification\" action with \"Firefox LOL\". The \"Quillet Tagger\" panel floats beside the editor. It shows \"Workflow is shown in Quillet for …\", a \"Firefox\" list item, and the \"Add to another app\" button.](onboarding1)\n\nWhen the selected application (e.g. Firefox) is in the foreground, the workflow can be run from Quillet's menu: click Quillet's icon in the system tray, or press the menu's hotkey set in Settings. Shift-clicking the workflow will open it in the Shortcuts editor.\n\n![A Firefox window is in front. Quillet's menu is open below its icon in the system tray of the desktop's panel, with an entry \"My Firefox workflow\" and options to show and quit Quillet.](onboarding2)\n\nThis here window can be closed. If you need to access it again, click Quillet's icon in the system tray, or start Quillet again from your applications."
        translatorComment: "How-to text on the Home page once setup is complete."
    }
}
