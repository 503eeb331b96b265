import QtQuick
import DesktopUI

// The build badge a window or panel puts in its top-trailing corner: "Development" in a debug build,
// nothing at all (and no size) in a release build.
Item {
    id: root

    property bool shown: BuildFlavor.isDebug

    objectName: "preparedBuildTag"
    visible: shown
    implicitWidth: shown ? tag.implicitWidth : 0
    implicitHeight: shown ? tag.implicitHeight : 0
    width: implicitWidth
    height: implicitHeight

    BuildTag {
        id: tag

        label: Texts.text("buildTag.development", "Development", "Badge in the corner of windows in a development build.")
        accessibilityLabel: Texts.text("buildTag.development.accessibilityLabel", "Development build", "Spoken label of the development build badge.")
        backgroundColor: "#b8336a"
    }
}
