#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A desktop's tray host on the test's session bus: the status-notifier watcher that programs register
// their tray items with. It reads and works an item's menu through the menu interface the item exports,
// as a panel does when the user opens the menu. Start it before the program, which looks for a host once.
class StatusNotifierHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    struct MenuEntry {
        int id = 0;
        QString label;
        bool enabled = true;
        bool separator = false;
    };

    explicit StatusNotifierHost(QDBusConnection connection);

    // False when the watcher's name or object could not be taken.
    bool isRunning() const { return m_running; }
    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // The bus names of the items registered so far.
    QStringList registeredItems() const { return m_items; }

    // Opens the item's menu as a host does and reads its top level; nothing when it cannot be read.
    std::optional<QList<MenuEntry>> openMenu(const QString& item);
    // Clicks an entry of the menu opened last, then closes it.
    bool click(const QString& item, int id);
    void closeMenu(const QString& item);

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QDBusMessage call(const QDBusMessage& message);
    QDBusMessage callMenu(const QString& item, const QString& method, const QVariantList& arguments);
    std::optional<QString> menuPath(const QString& item);

    QDBusConnection m_connection;
    bool m_running = false;
    QStringList m_items;
};
