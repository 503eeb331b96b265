import QtQuick
import DesktopUI

// Shows its content in development builds only. In a release build it is hidden and has no size, so a
// column or layout leaves no gap where it stands.
Item {
    id: root

    property bool shown: BuildFlavor.isDebug
    default property alias content: holder.data

    objectName: "showInDebugOnly"
    visible: shown
    implicitWidth: shown ? holder.implicitWidth : 0
    implicitHeight: shown ? holder.implicitHeight : 0
    width: implicitWidth
    height: implicitHeight

    Column {
        id: holder
    }
}
