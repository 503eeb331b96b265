#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>

#include "Platform/HotKeys/HotKeyGrabber.h"
#include "Platform/HotKeys/KeyEventBatch.h"

class QSocketNotifier;

namespace Platform {

struct XcbKeyboardConnection;

// Global hot keys on an X11 display: passive grabs of the key on the root window, one for each state of
// Caps Lock, Num Lock and Scroll Lock, so a lit lock key does not disable the hot key. It uses a connection
// of its own, so Qt's connection and event handling are untouched.
class XcbHotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT

public:
    // A grabber on the named display (DISPLAY when empty); none when no X11 display can be reached,
    // as in a Wayland-only session.
    static std::unique_ptr<XcbHotKeyGrabber> open(const QByteArray& displayName = {});
    ~XcbHotKeyGrabber() override;

    bool grab(const HotKeyBinding& binding) override;
    void ungrab(const HotKeyBinding& binding) override;

private:
    struct ModifierMasks {
        std::uint16_t alt = 0;
        std::uint16_t super = 0;
        std::uint16_t numLock = 0;
        std::uint16_t scrollLock = 0;
    };
    struct Grab {
        HotKeyBinding binding;
        std::vector<std::uint8_t> keycodes;
        std::uint16_t modifiers = 0;
    };

    explicit XcbHotKeyGrabber(std::unique_ptr<XcbKeyboardConnection> display);

    std::optional<Grab> grabKeys(const HotKeyBinding& binding);
    void ungrabKeys(const Grab& grab);
    std::vector<std::uint16_t> lockVariants() const;
    std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers) const;
    void readModifierMasks();
    void refreshKeyboardMapping();
    void readEvents();
    void readEventsLater();
    void handle(const KeyEvent& event);

    std::unique_ptr<XcbKeyboardConnection> m_display;
    std::unique_ptr<QSocketNotifier> m_notifier;
    ModifierMasks m_masks;
    std::vector<Grab> m_grabs;
    // Keys pressed as a grabbed combination, waiting for their release.
    std::map<std::uint8_t, HotKeyBinding> m_held;
    bool m_connectionLost = false;
};

} // namespace Platform
