import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Plinth.CustomViews
import UI.MainWindow.SettingsTab

// The card that reports the migration of legacy Tagger actions: status, progress, the counters of the
// last run, when it was last attempted, and the re-run after a confirmation.
Rectangle {
    id: root

    required property MigrationStatusModel model
    readonly property var tints: ({
            "secondary": palette.placeholderText,
            "blue": "#1e6fd9",
            "green": "#2e9e44",
            "red": PaletteColours.error
        })

    objectName: "migrationStatus"
    color: palette.window
    radius: 8
    implicitHeight: column.implicitHeight + 32
    implicitWidth: column.implicitWidth + 32

    SystemPalette {
        id: palette
    }

    // The default font, which the sizes below are relative to.
    TextMetrics {
        id: base
    }

    ColumnLayout {
        id: column

        spacing: 12
        anchors.fill: parent
        anchors.margins: 16

        RowLayout {
            spacing: 10

            // A layout sizes its items by their implicit size, which the symbol's own size becomes here.
            Item {
                implicitWidth: statusSymbol.width
                implicitHeight: statusSymbol.height

                Symbol {
                    id: statusSymbol

                    objectName: "migrationStatusSymbol"
                    systemName: root.model.statusSymbol
                    color: root.tints[root.model.statusTint]
                    font.pointSize: base.font.pointSize * 1.7
                }
            }

            ColumnLayout {
                spacing: 2

                Label {
                    text: Texts.text("migration.title", "Tagger Action Migration", "Title of the migration card in Settings.")
                    font.bold: true
                }

                Label {
                    objectName: "migrationStatusLabel"
                    text: root.model.statusLabel
                    color: palette.placeholderText
                    font.pointSize: base.font.pointSize * 0.92
                }
            }
        }

        ColumnLayout {
            objectName: "migrationProgress"
            visible: root.model.showsProgress
            spacing: 4
            Layout.fillWidth: true

            ProgressBar {
                from: 0
                to: 1
                value: root.model.progress
                Layout.fillWidth: true
            }

            Label {
                objectName: "migrationProgressText"
                text: root.model.progressText
                color: palette.placeholderText
                font.pointSize: base.font.pointSize * 0.85
            }
        }

        // Three flexible columns of one width, however few tiles there are; a counter of 0 leaves no gap.
        Grid {
            id: statisticsGrid

            readonly property real tileWidth: Math.max(80, (width - 2 * columnSpacing) / 3)

            objectName: "migrationStatistics"
            visible: root.model.showsStatistics
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            Layout.fillWidth: true

            Repeater {
                model: root.model.statistics

                // Qt 6.4's qmllint does not see the file's ids inside a delegate; they resolve at run time.
                // qmllint disable unqualified
                delegate: StatisticView {
                    required property var modelData

                    title: modelData.title
                    value: modelData.value
                    width: statisticsGrid.tileWidth
                }
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Button {
                objectName: "rerunMigrationButton"
                text: Texts.text("migration.rerun.action", "Re-run Migration", "Button of the migration card.")
                enabled: root.model.canRerun
                onClicked: root.model.requestRerun()
            }

            Label {
                objectName: "clearMigrationErrorButton"
                visible: root.model.showsClearError
                text: Texts.text("migration.clearError.action", "Clear Error", "Link-style button of the migration card that forgets the stored error.")
                color: LinkColours.link
                font.underline: clearHover.hovered || activeFocus
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: text
                Keys.onReturnPressed: root.model.clearError()
                Keys.onSpacePressed: root.model.clearError()

                HoverHandler {
                    id: clearHover

                    cursorShape: Qt.PointingHandCursor // qmllint disable type property
                }

                TapHandler {
                    onTapped: root.model.clearError()
                }
            }

            Item {
                Layout.fillWidth: true
            }

            Label {
                objectName: "lastMigrationAttempt"
                visible: text !== ""
                text: root.model.lastAttemptText
                color: palette.placeholderText
                font.pointSize: base.font.pointSize * 0.85
            }
        }
    }

    Dialog {
        objectName: "rerunConfirmation"
        visible: root.model.confirmationShown
        modal: true
        title: Texts.text("migration.rerun.confirmation.title", "Re-run Migration", "Title of the confirmation before the migration runs again.")
        anchors.centerIn: Overlay.overlay
        width: 420
        onClosed: root.model.cancelRerun()

        PopupPalette {
        }

        contentItem: Label {
            text: Texts.text("migration.rerun.confirmation.message", "This will re-run the migration process, converting any existing tagger actions to database records. This operation is safe and non-destructive.", "Message of the confirmation before the migration runs again.")
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            Button {
                objectName: "cancelRerunButton"
                text: Texts.text("migration.rerun.confirmation.cancel", "Cancel", "Cancel button of the confirmation before the migration runs again.")
                onClicked: root.model.cancelRerun()
            }

            Button {
                objectName: "confirmRerunButton"
                text: Texts.text("migration.rerun.confirmation.confirm", "Re-run Migration", "Destructive button of the confirmation that runs the migration again.")
                palette.buttonText: PaletteColours.error
                onClicked: root.model.confirmRerun()
            }
        }
    }
}
