import QtQuick
import QtQuick.Layouts

// Takes the whole width it is offered (and no more than that: it may shrink to nothing) and centres its
// content in it.
Item {
    id: root

    default property Item content

    objectName: "centeredFullWidth"
    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: content ? content.implicitHeight : 0
    Layout.fillWidth: true
    Layout.minimumWidth: 0
    onContentChanged: {
        if (!content)
            return;
        content.parent = root;
        content.width = Qt.binding(() => Math.min(content.implicitWidth, root.width));
        content.x = Qt.binding(() => (root.width - content.width) / 2);
    }
}
