import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Platform.HotKeys.Recorder

// The field that records a global keyboard shortcut, its clear button and, below, why a combination
// was refused.
ColumnLayout {
    id: root

    required property HotKeyRecorderModel model

    objectName: "hotKeyRecorder"
    spacing: 4

    RowLayout {
        spacing: 4
        Layout.fillWidth: true

        Item {
            Layout.fillWidth: true
        }

        Button {
            id: field

            objectName: "hotKeyField"
            text: root.model.fieldText
            enabled: root.model.available
            checkable: false
            highlighted: root.model.recording
            Layout.preferredWidth: Math.max(implicitWidth, 160)
            Accessible.name: Texts.text("hotKeyRecorder.accessibilityLabel", "Keyboard shortcut", "Accessibility label of the keyboard shortcut recorder.")
            Accessible.description: root.model.bindingText
            onClicked: {
                forceActiveFocus();
                root.model.startRecording();
            }
            onActiveFocusChanged: {
                if (!activeFocus)
                    root.model.stopRecording();
            }
            Keys.onPressed: event => {
                if (root.model.recording)
                    event.accepted = root.model.press(event.key, event.modifiers);
            }
            Keys.onReleased: event => {
                if (root.model.recording) {
                    root.model.release(event.key, event.modifiers);
                    event.accepted = true;
                }
            }
        }

        ToolButton {
            objectName: "hotKeyClear"
            visible: root.model.bindingText !== "" && !root.model.recording
            text: "✕"
            Accessible.name: Texts.text("hotKeyRecorder.clear", "Clear shortcut", "Button beside the keyboard shortcut recorder that removes the shortcut.")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            onClicked: root.model.clear()
        }

        Item {
            Layout.fillWidth: true
        }
    }

    Label {
        objectName: "hotKeyRefusal"
        visible: text !== ""
        text: root.model.refusal
        color: PaletteColours.error
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
}
