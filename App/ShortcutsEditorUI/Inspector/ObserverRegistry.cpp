#include "ObserverRegistry.h"

// Never destroyed: an inspector held by the shared inspector state leaves the registry in its destructor,
// which runs at exit after this registry's would have.
ObserverRegistry& ObserverRegistry::shared() {
    static auto* registry = new ObserverRegistry;
    return *registry;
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
