import QtQuick

// Placed inside an item, emits `perform` the first time that item is shown and never again for it, however
// often it is hidden and shown. A newly built item starts afresh.
Item {
    id: root

    property bool performed: false

    signal perform

    function appear() {
        if (!visible || performed)
            return;
        performed = true;
        perform();
    }

    objectName: "onAppearOnce"
    width: 0
    height: 0
    onVisibleChanged: appear()
    Component.onCompleted: appear()
}
