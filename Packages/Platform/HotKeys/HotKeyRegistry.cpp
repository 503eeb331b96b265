/*
 * Links named hot keys, whose combinations live in the user defaults, to grabs at the window
 * system and to handlers in the program. The defaults are the source of truth: a change there
 * reaches bindingStoreChanged through an observer, and updateGrabs then brings the held grabs in
 * line. A press or release travels the other way, from the grabber's signal through run to the
 * handlers of each name bound to that combination. Without a grabber, bindings can still be read
 * and stored, but nothing is grabbed.
 */
#include "HotKeyRegistry.h"

#include <algorithm>

#include <QCoreApplication>

#include "Platform/HotKeys/HotKeyGrabber.h"
#include "Platform/HotKeys/XcbHotKeyGrabber.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("HotKeyRegistry")

namespace Platform {

namespace {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals.
SharedInstance<HotKeyRegistry, std::shared_ptr<HotKeyRegistry>>& sharedSlot() {
    static SharedInstance<HotKeyRegistry, std::shared_ptr<HotKeyRegistry>> registry;
    return registry;
}

} // namespace

HotKeyRegistry::HotKeyRegistry(std::shared_ptr<UserDefaults> defaults, std::unique_ptr<HotKeyGrabber> grabber)
    : m_defaults(std::move(defaults))
    , m_grabber(std::move(grabber)) {
    if (!m_grabber) {
        QLOG_WARNING(QStringLiteral("Global hot keys are unavailable: no X11 display could be reached"));
        return;
    }
    connect(m_grabber.get(), &HotKeyGrabber::pressed, this,
            [this](const HotKeyBinding& binding) { run(binding, &Entry::keyDown); });
    connect(m_grabber.get(), &HotKeyGrabber::released, this,
            [this](const HotKeyBinding& binding) { run(binding, &Entry::keyUp); });
}

HotKeyRegistry::~HotKeyRegistry() = default;

std::shared_ptr<HotKeyRegistry> HotKeyRegistry::shared() {
    return sharedSlot().get([] {
        auto registry = std::make_shared<HotKeyRegistry>(UserDefaults::standard(), XcbHotKeyGrabber::open());
        // Let go of the display while the application object, and with it the event loop, still exists.
        qAddPostRoutine([] { sharedSlot().reset(); });
        return registry;
    });
}

void HotKeyRegistry::setSharedForTesting(std::shared_ptr<HotKeyRegistry> registry) {
    sharedSlot().set(std::move(registry));
}

void HotKeyRegistry::resetSharedForTesting() {
    sharedSlot().reset();
}

// The prefix is part of the stored format: the name "open" is kept under "KeyboardShortcuts_open",
// and changing the prefix would lose sight of existing bindings.
QString HotKeyRegistry::defaultsKey(const QString& name) {
    return QStringLiteral("KeyboardShortcuts_") + name;
}

bool HotKeyRegistry::isAvailable() const {
    return m_grabber != nullptr;
}

std::optional<HotKeyBinding> HotKeyRegistry::binding(const QString& name) const {
    const std::optional<QVariant> stored = m_defaults->objectForKey(defaultsKey(name));
    // No stored value and an invalid one look the same to the caller; bindingStoreChanged is where
    // the invalid one is logged.
    return stored ? HotKeyBinding::fromDefaultsValue(*stored) : std::nullopt;
}

bool HotKeyRegistry::setBinding(const QString& name, const HotKeyBinding& binding) {
    if (!binding.isValid()) {
        QLOG_WARNING(
            QStringLiteral("Refused the key combination %1 for the hot key \"%2\": it is not a valid "
                           "hot key")
                .arg(binding.displayText(), name));
        return false;
    }
    // Registers the observer before the write, so that a name first used here is already watched
    // when its value changes. The grabs are not touched directly; that is left to
    // bindingStoreChanged.
    entry(name);
    return m_defaults->set(binding.defaultsValue(), defaultsKey(name));
}

void HotKeyRegistry::removeBinding(const QString& name) {
    entry(name);
    m_defaults->removeObjectForKey(defaultsKey(name));
}

void HotKeyRegistry::onKeyDown(const QString& name, Handler handler) {
    entry(name).keyDown.push_back(std::move(handler));
    // A name without handlers is not grabbed, so its first handler can be what makes its
    // combination wanted.
    updateGrabs();
}

void HotKeyRegistry::onKeyUp(const QString& name, Handler handler) {
    entry(name).keyUp.push_back(std::move(handler));
    updateGrabs();
}

// While paused, updateGrabs wants nothing and so releases every grab; bindings and handlers stay,
// and resuming takes the combinations again.
void HotKeyRegistry::setPaused(bool paused) {
    if (m_paused == paused) {
        return;
    }
    m_paused = paused;
    updateGrabs();
}

bool HotKeyRegistry::canGrab(const HotKeyBinding& binding) {
    if (!m_grabber || !binding.isValid()) {
        return false;
    }
    // A combination already held must skip the trial below, whose ungrab would end the live grab.
    if (std::ranges::find(m_grabbed, binding) != m_grabbed.end()) {
        return true;
    }
    // Taking and at once releasing it is the only way to ask the window system.
    if (!m_grabber->grab(binding)) {
        return false;
    }
    m_grabber->ungrab(binding);
    return true;
}

// A name is watched from its first use on, so changes made by any writer of the defaults take effect.
HotKeyRegistry::Entry& HotKeyRegistry::entry(const QString& name) {
    auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        found = m_entries.emplace(name, Entry{}).first;
        // The callback keeps its own copy of the name, as the caller's string may be gone when the
        // value changes.
        m_defaults->observe(defaultsKey(name), this, [this, name] { bindingStoreChanged(name); });
    }
    return found->second;
}

void HotKeyRegistry::bindingStoreChanged(const QString& name) {
    const std::optional<QVariant> stored = m_defaults->objectForKey(defaultsKey(name));
    if (stored && !HotKeyBinding::fromDefaultsValue(*stored)) {
        QLOG_WARNING(QStringLiteral("Ignored the stored key combination of the hot key \"%1\": it is not a "
                                    "valid binding")
                         .arg(name));
    }
    // Runs before the signal, so listeners find the grabs already matching the new binding.
    updateGrabs();
    emit bindingChanged(name);
}

// Compares the combinations that should be held with those in m_grabbed and applies only the
// difference. Names may share a combination: if two are bound to Ctrl+Space, it is grabbed once
// and released only when neither wants it any more.
void HotKeyRegistry::updateGrabs() {
    if (!m_grabber) {
        return;
    }
    std::vector<std::pair<HotKeyBinding, QString>> wanted;
    for (const auto& [name, entry] : m_entries) {
        if (m_paused || (entry.keyDown.empty() && entry.keyUp.empty())) {
            continue;
        }
        if (const auto bound = binding(name)) {
            wanted.emplace_back(*bound, name);
        }
    }
    const auto isWanted = [&](const HotKeyBinding& grabbed) {
        return std::ranges::any_of(wanted, [&](const auto& pair) { return pair.first == grabbed; });
    };
    // Loops over a copy because the body erases from m_grabbed, which would invalidate the
    // iteration.
    for (const HotKeyBinding& grabbed : std::vector(m_grabbed)) {
        if (!isWanted(grabbed)) {
            m_grabber->ungrab(grabbed);
            std::erase(m_grabbed, grabbed);
        }
    }
    for (const auto& [combination, name] : wanted) {
        if (std::ranges::find(m_grabbed, combination) != m_grabbed.end()) {
            continue;
        }
        if (m_grabber->grab(combination)) {
            m_grabbed.push_back(combination);
        } else {
            // A failed combination is not recorded in m_grabbed, so the next call to updateGrabs
            // tries it again.
            QLOG_WARNING(QStringLiteral("Could not register %1 as the hot key \"%2\"")
                             .arg(combination.displayText(), name));
        }
    }
}

// The handlers of every name bound to the combination; copies, so a handler may add more or change bindings.
void HotKeyRegistry::run(const HotKeyBinding& combination, std::vector<Handler> Entry::*handlers) {
    std::vector<Handler> toRun;
    for (const auto& [name, entry] : m_entries) {
        // The binding is read from the defaults at the moment of the event; a name without one
        // gives an empty optional, which equals no combination.
        if (binding(name) == combination) {
            toRun.insert(toRun.end(), (entry.*handlers).begin(), (entry.*handlers).end());
        }
    }
    for (const Handler& handler : toRun) {
        handler();
    }
}

} // namespace Platform
