import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import Reducer.Tests.Example

RowLayout {
    id: root

    required property CopyLinkModel model

    spacing: 8

    Label {
        objectName: "link"
        text: root.model.link
        elide: Text.ElideMiddle
        Layout.fillWidth: true
    }

    Button {
        objectName: "copyButton"
        text: root.model.copied ? Texts.text("copyLink.copied", "Copied") : Texts.text("copyLink.copy", "Copy Link")
        onClicked: root.model.copy()
    }
}
