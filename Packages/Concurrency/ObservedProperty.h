#pragma once

#include <functional>
#include <utility>

namespace Concurrency {

// When a property announces an assignment.
enum class Notify {
    OnChange,         // only when the new value differs from the old one
    OnEveryAssignment // every assignment, also of an equal value
};

// The storage behind one `Q_PROPERTY(... READ ... WRITE ... NOTIFY ...)` of a shared QObject, applying
// its notification rule: set() stores the value, emits the NOTIFY signal by the rule, then runs the
// after-set action, which runs on every assignment (even of an equal value) and gets the old value.
//
//     Q_PROPERTY(bool isGranted READ isGranted NOTIFY isGrantedChanged)
//     Concurrency::ObservedProperty<bool> m_isGranted{this, &FolderAccess::isGrantedChanged, false};
//     bool isGranted() const { return m_isGranted.get(); }
template <class T, Notify rule = Notify::OnChange>
class ObservedProperty {
public:
    using AfterSet = std::function<void(const T& oldValue)>;

    template <class Owner>
    ObservedProperty(Owner* owner, void (Owner::*notifySignal)(), T initial = T{}, AfterSet afterSet = {})
        : ObservedProperty([owner, notifySignal] { (owner->*notifySignal)(); }, std::move(initial),
                           std::move(afterSet)) {}
    ObservedProperty(std::function<void()> notify, T initial = T{}, AfterSet afterSet = {})
        : m_value(std::move(initial))
        , m_notify(std::move(notify))
        , m_afterSet(std::move(afterSet)) {}

    ObservedProperty(const ObservedProperty&) = delete;
    ObservedProperty& operator=(const ObservedProperty&) = delete;

    const T& get() const { return m_value; }

    void set(T value) {
        bool announce = true;
        if constexpr (rule == Notify::OnChange) {
            announce = !(m_value == value);
        }
        T old = std::exchange(m_value, std::move(value));
        if (announce && m_notify) {
            m_notify();
        }
        if (m_afterSet) {
            m_afterSet(old);
        }
    }

private:
    T m_value;
    std::function<void()> m_notify;
    AfterSet m_afterSet;
};

} // namespace Concurrency
