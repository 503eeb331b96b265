import QtQuick
import QtQuick.Controls
import UI.MainWindow

// The window's menu bar, drawn from the application's commands and drawn again whenever they change.
MenuBar {
    id: root

    required property ApplicationCommands commands

    function rebuild() {
        while (count > 0)
            takeMenu(0).destroy();
        const menus = commands.menus;
        for (let m = 0; m < menus.length; ++m) {
            const menu = menuComponent.createObject(root, {
                    "title": menus[m].title
                });
            const items = menus[m].items;
            for (let i = 0; i < items.length; ++i) {
                if (items[i].separator) {
                    menu.addItem(separatorComponent.createObject(menu));
                    continue;
                }
                menu.addItem(itemComponent.createObject(menu, {
                            "menuIndex": m,
                            "itemIndex": i,
                            "text": items[i].title,
                            "shortcutText": items[i].shortcut,
                            "enabled": items[i].enabled,
                            "busy": items[i].busy
                        }));
            }
            addMenu(menu);
        }
    }

    objectName: "applicationMenuBar"
    Component.onCompleted: rebuild()

    Connections {
        function onMenusChanged() {
            root.rebuild();
        }

        target: root.commands
    }

    Component {
        id: menuComponent

        Menu {
        }
    }

    Component {
        id: separatorComponent

        MenuSeparator {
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
            onTriggered: root.commands.trigger(menuIndex, itemIndex)

            Shortcut {
                sequence: item.shortcutText
                enabled: item.shortcutText !== "" && item.enabled
                onActivated: item.triggered()
            }
        }
    }
}
