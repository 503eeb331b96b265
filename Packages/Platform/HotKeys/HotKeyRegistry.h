#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "Platform/HotKeys/HotKeyBinding.h"

namespace Platform {

class HotKeyGrabber;
class UserDefaults;

// The application's named global hot keys. Each name's binding lives in user defaults under
// "KeyboardShortcuts_<name>"; a name has no binding until one is set. While a name has handlers and a
// binding, its combination is grabbed from the window system, and pressing and releasing it runs the
// name's key-down and key-up handlers on the main thread.
class HotKeyRegistry : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    // Without a grabber (no X11 display) bindings are kept but never fire; that is logged once, here.
    HotKeyRegistry(std::shared_ptr<UserDefaults> defaults, std::unique_ptr<HotKeyGrabber> grabber);
    ~HotKeyRegistry() override;

    // The application's registry over the standard defaults and the X11 display, created on first request.
    static std::shared_ptr<HotKeyRegistry> shared();
    static void setSharedForTesting(std::shared_ptr<HotKeyRegistry> registry);
    static void resetSharedForTesting();

    static QString defaultsKey(const QString& name);

    // Whether bound combinations can fire at all in this session.
    bool isAvailable() const;

    // The stored binding; none when nothing, or nothing readable, is stored.
    std::optional<HotKeyBinding> binding(const QString& name) const;
    // Stores the binding; an invalid one is refused (false) and changes nothing.
    bool setBinding(const QString& name, const HotKeyBinding& binding);
    void removeBinding(const QString& name);

    // Handlers are kept for the registry's life and run in the order they were added.
    void onKeyDown(const QString& name, Handler handler);
    void onKeyUp(const QString& name, Handler handler);

    // While paused nothing is grabbed, so a recorder sees every combination, the bound ones included.
    void setPaused(bool paused);

    // Whether the window system lets this process take the combination now: false when another program
    // holds it or the keyboard lacks the key. A combination grabbed here already counts as takeable.
    bool canGrab(const HotKeyBinding& binding);

signals:
    // After the name's stored binding changed, here or by any other writer of the defaults.
    void bindingChanged(const QString& name);

private:
    struct Entry {
        std::vector<Handler> keyDown;
        std::vector<Handler> keyUp;
    };

    Entry& entry(const QString& name);
    void bindingStoreChanged(const QString& name);
    void updateGrabs();
    void run(const HotKeyBinding& binding, std::vector<Handler> Entry::*handlers);

    std::shared_ptr<UserDefaults> m_defaults;
    std::unique_ptr<HotKeyGrabber> m_grabber;
    std::map<QString, Entry> m_entries;
    std::vector<HotKeyBinding> m_grabbed;
    bool m_paused = false;
};

} // namespace Platform
