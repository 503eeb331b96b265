#include "ObserverRegistry.h"

// The inspectors leave it as the composition root releases the inspector state, before main() returns.
ObserverRegistry& ObserverRegistry::shared() {
    static ObserverRegistry registry;
    return registry;
}

std::size_t ObserverRegistry::insert(const Platform::AXObserver& observer,
                                     std::weak_ptr<ShortcutsAppInspector> inspector) {
    QWriteLocker lock(&m_lock);
    m_entries.insert_or_assign(observer, std::move(inspector));
    return m_entries.size();
}

void ObserverRegistry::remove(const Platform::AXObserver& observer) {
    QWriteLocker lock(&m_lock);
    m_entries.erase(observer);
}

std::shared_ptr<ShortcutsAppInspector> ObserverRegistry::lookup(const Platform::AXObserver& observer) const {
    QReadLocker lock(&m_lock);
    const auto entry = m_entries.find(observer);
    return entry == m_entries.end() ? nullptr : entry->second.lock();
}

std::size_t ObserverRegistry::size() const {
    QReadLocker lock(&m_lock);
    return m_entries.size();
}
