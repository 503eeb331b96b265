#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <Qt>

namespace Platform {

// The key combination bound to a named global hot key: one key and the modifiers held with it, as Qt
// names them (Ctrl is the Ctrl key, Meta the Super key).
struct HotKeyBinding {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;

    // The modifiers a binding may hold.
    static constexpr Qt::KeyboardModifiers allowedModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Keys that are held with a bound key, or toggle a lock, and so are never bound themselves.
    static bool isModifierOrLockKey(Qt::Key key);

    // A real key (not a modifier or lock key on its own) with no modifiers beyond Shift, Ctrl, Alt, Meta.
    bool isValid() const;

    // How the combination is written on Linux desktops, e.g. "Ctrl+Alt+Space".
    QString displayText() const;

    // The stored form: a dictionary {"key": Qt key code, "modifiers": Qt modifier bits}.
    QVariantMap defaultsValue() const;
    // The binding a stored value holds; none when the value is not a valid stored binding.
    static std::optional<HotKeyBinding> fromDefaultsValue(const QVariant& value);

    friend bool operator==(const HotKeyBinding&, const HotKeyBinding&) = default;
};

} // namespace Platform
