#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Concurrency/Task.h"

// The main window's menu bar: the application menu, the Window menu and the Help menu with the
// application's own commands. The menus are rebuilt whenever what they show changes. Main thread.
class ApplicationCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // Each menu: {title, items: [{separator, title, shortcut, enabled, busy}]}.
    Q_PROPERTY(QVariantList menus READ menus NOTIFY menusChanged)

public:
    // The product's web addresses; an empty one hides the items that lead there.
    struct Addresses {
        QString website;
        QString documentation;
        QString forum;
        // From Info.plist.
        static Addresses live();
    };

    struct Actions {
        std::function<void()> showAbout;
        std::function<void()> showSettings;
        std::function<void()> showMainWindow;
        std::function<void()> quit;
        // None: the command stands in its place, disabled.
        std::function<void()> checkForUpdates;
        // Opens an address with the query item "ref" added.
        std::function<void(const QString& address)> openLink;
        // Makes the diagnostics report and starts sharing it; the command stays busy until it returns.
        std::function<Concurrency::Task<void>()> contactAuthor;
        // Whether the Shortcuts folder is granted now, and revoking that grant.
        std::function<bool()> isFolderAccessGranted;
        std::function<void()> removeFolderAccess;
    };

    struct Item {
        bool separator = false;
        QString title;
        QString shortcut;
        bool enabled = true;
        bool busy = false;
        std::function<void()> action;
    };
    struct Menu {
        QString title;
        QList<Item> items;
    };

    ApplicationCommands(Addresses addresses, Actions actions, QObject* parent = nullptr);

    // The live actions over the shared services; the window's own commands are given.
    static Actions liveActions(std::function<void()> showAbout, std::function<void()> showSettings,
                               std::function<void()> showMainWindow);

    QList<Menu> build() const;
    QVariantList menus() const;
    Q_INVOKABLE void trigger(int menu, int item);
    // Called whenever the folder grant changes, so the Help menu follows it.
    void refresh();

signals:
    void menusChanged();

private:
    Concurrency::Task<void> contactAuthor();

    Addresses m_addresses;
    Actions m_actions;
    std::function<void()> m_startReport;
    bool m_isMakingReport = false;
    Concurrency::Task<void> m_report;
};
