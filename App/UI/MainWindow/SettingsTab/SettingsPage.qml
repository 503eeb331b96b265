import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Platform.HotKeys.Recorder
import Plinth.MarkdownExtensions
import UI.MainWindow.SettingsTab

// The Settings tab: a grouped form whose controls are bound to the stored settings.
ScrollView {
    id: root

    property SettingsPageModel model: SettingsPages.livePage(root)
    readonly property font calloutFont: Qt.font({
            "family": base.font.family,
            "pointSize": base.font.pointSize * 0.92
        })

    objectName: "settingsPage"
    contentWidth: availableWidth
    clip: true

    SystemPalette {
        id: palette
    }

    // The default font, which the callout font is derived from.
    TextMetrics {
        id: base
    }

    ColumnLayout {
        width: root.availableWidth - 40
        x: 20
        spacing: 18

        Item {
            implicitHeight: 2
        }

        FormSection {
            objectName: "menuSection"
            title: Texts.text("settings.menu.sectionTitle", "Menu", "Settings section about Quillet's menu.")

            ColumnLayout {
                spacing: 8
                Layout.fillWidth: true

                Item {
                    implicitHeight: hotKeyRow.implicitHeight
                    Layout.fillWidth: true

                    Row {
                        id: hotKeyRow

                        spacing: 8
                        anchors.horizontalCenter: parent.horizontalCenter

                        Label {
                            topPadding: 6
                            text: Texts.text("settings.menu.hotkey.label", "Menu hotkey:", "Label of the recorder of the keyboard shortcut that opens Quillet's menu.")
                        }

                        HotKeyRecorder {
                            width: 300
                            model: root.model.hotKeyRecorder
                        }
                    }
                }

                Label {
                    objectName: "hotKeyExplanation"
                    text: Texts.text("settings.menu.hotkey.explanation", "This custom, optional keyboard shortcut will open and focus Quillet's menu, so you can:\n\n- navigate with the arrow keys\n- press Return to run a workflow\n- press Shift+Return to open a workflow in the Shortcuts editor.", "Explanation below the menu keyboard shortcut recorder.")
                    font: root.calloutFont
                    color: palette.placeholderText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            SettingsSwitch {
                objectName: "showHints"
                label: Texts.text("settings.menu.showHints", "Show hints throughout the app", "Settings switch.")
                checked: root.model.showHints
                onToggled: checked => root.model.showHints = checked
            }

            SettingsSwitch {
                objectName: "showEmptyAppSection"
                label: Texts.text("settings.menu.showEmptyAppSection", "Show app section in menu if it's empty", "Settings switch.")
                checked: root.model.showEmptyAppSectionInMenu
                onToggled: checked => root.model.showEmptyAppSectionInMenu = checked
            }

            SettingsSwitch {
                objectName: "showEmptyGeneralSection"
                label: Texts.text("settings.menu.showEmptyGeneralSection", "Show general section in menu if it's empty", "Settings switch.")
                checked: root.model.showEmptyGeneralSectionInMenu
                onToggled: checked => root.model.showEmptyGeneralSectionInMenu = checked
            }
        }

        FormSection {
            objectName: "startupSection"
            title: Texts.text("settings.startup.sectionTitle", "Startup", "Settings section about starting Quillet.")

            SettingsSwitch {
                objectName: "showMainWindow"
                label: Texts.text("settings.startup.showMainWindow", "Show main window on app launch", "Settings switch.")
                checked: root.model.showWindowOnAppLaunch
                onToggled: checked => root.model.showWindowOnAppLaunch = checked
            }

            SettingsSwitch {
                objectName: "launchAtLogin"
                label: Texts.text("settings.startup.launchAtLogin", "Start Quillet at login", "Settings switch.")
                checked: root.model.launchAtLogin.enabled
                onToggled: checked => root.model.launchAtLogin.enabled = checked
            }

            Label {
                objectName: "launchAtLoginError"
                visible: text !== ""
                text: root.model.launchAtLogin.error
                color: PaletteColours.error
                font: root.calloutFont
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        FormSection {
            objectName: "panelSection"
            title: Texts.text("settings.panel.sectionTitle", "Panel", "Settings section about the floating panel.")

            ColumnLayout {
                spacing: 8
                Layout.fillWidth: true

                Label {
                    text: Texts.text("settings.panel.runLinkFormat.label", "Preferred local Run link format", "Label of the choice between run links by ID and by title.")
                }

                Repeater {
                    model: root.model.runWorkflowLinkFormats

                    // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
                    // qmllint disable unqualified
                    delegate: RadioButton {
                        required property var modelData

                        objectName: "runLinkFormat_" + modelData.value
                        text: modelData.label
                        checked: root.model.runWorkflowLinkFormat === modelData.value
                        onToggled: root.model.runWorkflowLinkFormat = modelData.value
                    }
                }

                Label {
                    text: Texts.text("settings.panel.runLinkFormat.explanation", "ID-based links are stable and won't break if you rename the workflow. Title-based links are more telling at a glance.", "Explanation below the run link format choice.")
                    font: root.calloutFont
                    color: palette.placeholderText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        FormSection {
            objectName: "workflowExecutionSection"
            title: Texts.text("settings.workflowExecution.sectionTitle", "Workflow Execution", "Settings section about how workflows run.")

            // Linux has no Apple Events: the switch only turns a stored "on" off, and says why.
            SettingsSwitch {
                objectName: "useAppleScript"
                label: Texts.text("settings.workflowExecution.useAppleScript", "Use AppleScript workflow runner", "Settings switch.")
                detail: appleScriptUnavailable.text
                enabled: root.model.useAppleScriptWorkflowRunner
                checked: root.model.useAppleScriptWorkflowRunner
                onToggled: checked => root.model.useAppleScriptWorkflowRunner = checked
            }

            Label {
                id: appleScriptUnavailable

                objectName: "appleScriptUnavailable"
                text: root.model.useAppleScriptWorkflowRunner ? Texts.text("settings.workflowExecution.appleScriptStillOn", "AppleScript needs Apple Events, which %1 does not have: while this is on, running a workflow fails. Switch it off to run workflows with the command-line tool.", "Below the AppleScript runner switch when an earlier setting left it on; %1 is the operating system's name.").arg(root.model.systemName) : Texts.text("settings.workflowExecution.appleScriptUnavailable", "AppleScript needs Apple Events, which %1 does not have, so this runner cannot be switched on.", "Below the switched-off AppleScript runner switch, saying why it cannot be switched on; %1 is the operating system's name.").arg(root.model.systemName)
                font: root.calloutFont
                color: palette.placeholderText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            MarkdownView {
                objectName: "appleScriptExplanation"
                markdown: Texts.text("settings.workflowExecution.explanation", "Quillet runs workflows with the Shortcuts command-line tool set up on this computer.", "Explanation in the workflow-execution section of Settings, in Markdown: how workflows run.")
                theme: LocalizedMarkdown.theme
                font: root.calloutFont
                Layout.fillWidth: true
            }
        }

        FormSection {
            objectName: "migrationsSection"
            title: Texts.text("settings.migrations.sectionTitle", "Migrations", "Settings section about moving data of older versions.")

            MigrationStatusView {
                model: root.model.migration
                Layout.fillWidth: true
            }
        }

        Item {
            implicitHeight: 2
        }
    }
}
