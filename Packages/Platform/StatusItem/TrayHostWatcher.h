#pragma once

#include <memory>

#include <QObject>

class QDBusServiceWatcher;
class QSocketNotifier;

namespace Platform {

// Whether the desktop has a tray host to show the menu-bar item: a StatusNotifierItem host on the session
// bus, or an X11 system tray (the owner of the _NET_SYSTEM_TRAY_S<screen> selection). Both are watched, so
// a host that comes or goes later is noticed; Qt gives no signal for it. Main thread.
class TrayHostWatcher : public QObject {
    Q_OBJECT

public:
    explicit TrayHostWatcher(QObject* parent = nullptr);
    ~TrayHostWatcher() override;

    bool isAvailable() const { return m_available; }

signals:
    void availabilityChanged(bool available);

private:
    bool hasStatusNotifierHost() const;
    bool hasXTray();
    bool lookForHost();
    void recheck();
    void readXEvents();
    // Reads the X events that arrived; true when one tells that the tray may have come or gone.
    bool takeXTrayEvents();

    struct XTray;
    std::unique_ptr<XTray> m_x;
    std::unique_ptr<QSocketNotifier> m_xNotifier;
    std::unique_ptr<QDBusServiceWatcher> m_busWatcher;
    bool m_available = false;
};

} // namespace Platform
