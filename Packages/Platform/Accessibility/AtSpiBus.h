#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace Platform {

// An object of an application on the accessibility bus: the application's connection and the object's path.
struct AtSpiObject {
    QString busName;
    QString path;
};

// The two buses AT-SPI2 speaks over: the session bus, where org.a11y.Bus tells whether accessibility is
// on and where the accessibility bus is, and the accessibility bus itself, where applications show
// their elements and send their events. Calls may come from any thread (QtDBus connections are
// thread-safe); events are received on the thread that made the bus. Every call waits a short time at
// most; a missing bus is logged once and answers as an application that is not there.
class AtSpiBus : public QObject {
    Q_OBJECT

public:
    // How long a call waits for its answer.
    static constexpr int callTimeoutMilliseconds = 250;
    static constexpr int statusTimeoutMilliseconds = 500;

    explicit AtSpiBus(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~AtSpiBus() override;

    // Whether the desktop has accessibility turned on; nothing when the status cannot be read.
    std::optional<bool> isEnabled();
    // Asks the bus to turn accessibility on (the desktop keeps that as its toolkit-accessibility
    // setting). Does not wait.
    void requestEnabled();

    // A call on the accessibility bus, waiting at most callTimeoutMilliseconds. Without the bus the
    // reply is a Disconnected error.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {},
                      int timeoutMilliseconds = callTimeoutMilliseconds);
    // The same without waiting for the answer.
    void send(const QString& service, const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments = {});

    // The objects a reply lists (signature a(so), as GetChildren answers); none for any other reply.
    static QList<AtSpiObject> objectsIn(const QDBusMessage& reply);
    // The application the process shows on the accessibility bus: nothing when none belongs to it (yet), or
    // the failed call's reply when the bus could not tell.
    std::optional<AtSpiObject> applicationOf(qint64 processIdentifier, QDBusMessage* failure = nullptr,
                                             int timeoutMilliseconds = callTimeoutMilliseconds);

    // Receives the window and object events of every application on the accessibility bus.
    void setEventHandler(std::function<void(const QDBusMessage&)> handler);

private slots:
    void receiveEvent(const QDBusMessage& event);

private:
    // The accessibility bus, connected when first needed and again after it went away.
    std::optional<QDBusConnection> accessibilityBus();
    // Unhooks the events and lets the connection go; the lock is held or no other thread is left.
    void closeBus();
    void reportOnce(const QString& message);

    QDBusConnection m_session;
    const QString m_connectionName;
    // Guards the connection's state, which callers on several threads share.
    QMutex m_lock;
    bool m_connected = false;
    std::atomic<bool> m_reported = false;
    std::function<void(const QDBusMessage&)> m_eventHandler;
};

} // namespace Platform
