import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import DesktopUI
import UI.MainWindow

// The window's menu bar, drawn from the application's commands and drawn again whenever they change.
MenuBar {
    id: root

    required property ApplicationCommands commands
    readonly property var commandMenus: commands.menus

    function rebuild() {
        while (count > 0)
            takeMenu(0).destroy();
        // Off at once: a destroyed shortcut lingers until the event loop deletes it, making the new one
        // ambiguous.
        for (let s = 0; s < shortcuts.length; ++s) {
            shortcuts[s].enabled = false;
            shortcuts[s].destroy();
        }
        const made = [];
        const menus = root.commandMenus;
        for (let m = 0; m < menus.length; ++m) {
            const menu = menuComponent.createObject(root, {
                    "title": menus[m].title
                });
            const items = menus[m].items;
            let widest = 0;
            for (let i = 0; i < items.length; ++i) {
                if (items[i].separator) {
                    menu.addItem(separatorComponent.createObject(menu));
                    continue;
                }
                const item = itemComponent.createObject(menu, {
                        "menuIndex": m,
                        "itemIndex": i,
                        "text": items[i].title,
                        "shortcutText": items[i].shortcut,
                        "enabled": items[i].enabled,
                        "busy": items[i].busy
                    });
                widest = Math.max(widest, item.implicitWidth);
                menu.addItem(item);
                if (items[i].shortcut !== "" && items[i].enabled)
                    made.push(shortcutComponent.createObject(root, {
                                "sequence": items[i].shortcut,
                                "menuIndex": m,
                                "itemIndex": i
                            }));
            }
            // As wide as its longest command, never cut short.
            menu.width = Math.max(menu.implicitWidth, widest + menu.leftPadding + menu.rightPadding);
            addMenu(menu);
        }
        shortcuts = made;
    }

    // The commands' shortcuts belong to the bar, which is in the window: a closed menu's entries are in
    // none, and a shortcut there never fires.
    property var shortcuts: []

    objectName: "applicationMenuBar"
    Component.onCompleted: rebuild()
    onCommandMenusChanged: rebuild()

    Component {
        id: menuComponent

        Menu {
            PopupPalette {
            }
        }
    }

    Component {
        id: separatorComponent

        MenuSeparator {
        }
    }

    // Qt 6.4's qmllint does not see the file's ids inside a component; they resolve at run time.
    // qmllint disable unqualified
    Component {
        id: shortcutComponent

        Shortcut {
            required property int menuIndex
            required property int itemIndex

            onActivated: root.commands.trigger(menuIndex, itemIndex)
        }
    }

    Component {
        id: itemComponent

        MenuItem {
            id: item

            required property int menuIndex
            required property int itemIndex
            property string shortcutText
            // The command runs: a mark says so until it is done.
            property bool busy: false

            objectName: "command"
            icon.source: busy ? "image://symbol/hourglass" : ""
            // The style leaves symbols in the colour they were drawn in.
            icon.color: palette.text
            onTriggered: root.commands.trigger(menuIndex, itemIndex)

            // The title, then its shortcut at the trailing edge, as desktop menus show them.
            contentItem: RowLayout {
                // A disabled command takes the palette's disabled text, which stays legible.
                readonly property color textColour: item.highlighted ? item.palette.highlightedText : item.palette.text

                spacing: 16

                Image {
                    visible: item.busy
                    source: item.icon.source
                    fillMode: Image.PreserveAspectFit
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                }

                Label {
                    text: item.text
                    color: parent.textColour
                    Layout.fillWidth: true
                }

                Label {
                    objectName: "commandShortcut"
                    visible: text !== ""
                    text: item.shortcutText
                    color: parent.textColour
                }
            }
        }
    }
    // qmllint enable unqualified
}
