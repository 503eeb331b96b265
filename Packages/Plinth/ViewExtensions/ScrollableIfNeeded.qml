import QtQuick
import QtQuick.Controls

// Its content in a vertical scroll view that only scrolls when the content is taller than the space; the
// content fills at least the visible height, placed there by `alignment`. With `scrollable` false the
// content is laid out as it is, with no scroll view at all.
Item {
    id: root

    property bool scrollable: true
    // Vertical placement: Text.AlignTop, Text.AlignVCenter or Text.AlignBottom (the values of Qt.AlignTop…).
    property int alignment: Text.AlignVCenter
    default property Item content
    // The scroll view's page, while there is a scroll view.
    property Item frame: null

    function place() {
        if (!content)
            return;
        const page = frame;
        if (page) {
            content.parent = page;
            content.width = Qt.binding(() => page.width);
            content.height = Qt.binding(() => content.implicitHeight);
            content.y = Qt.binding(() => {
                    if (root.alignment & Text.AlignTop)
                        return 0;
                    if (root.alignment & Text.AlignBottom)
                        return page.height - content.height;
                    return (page.height - content.height) / 2;
                });
        } else {
            content.parent = root;
            content.y = 0;
            content.width = Qt.binding(() => root.width);
            content.height = Qt.binding(() => content.implicitHeight);
        }
    }

    objectName: "scrollableIfNeeded"
    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: content ? content.implicitHeight : 0
    onContentChanged: place()

    Loader {
        id: scroller

        anchors.fill: parent
        active: root.scrollable
        onActiveChanged: if (!active) {
            root.frame = null;
            root.place();
        }

        // Qt 6.4's qmllint does not see the file's ids inside a component; they resolve at run time.
        // qmllint disable unqualified
        sourceComponent: Flickable {
            id: flickable

            contentWidth: width
            contentHeight: page.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ScrollBar.vertical: ScrollBar {
                policy: flickable.contentHeight > flickable.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Item {
                id: page

                width: flickable.width
                height: Math.max(flickable.height, root.content ? root.content.implicitHeight : 0)
                Component.onCompleted: {
                    root.frame = page;
                    root.place();
                }
            }
        }
        // qmllint enable unqualified
    }
}
