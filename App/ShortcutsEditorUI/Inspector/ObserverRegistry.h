#pragma once

#include <memory>
#include <unordered_map>

#include <QReadWriteLock>

#include "Platform/Accessibility/AXObserver.h"

class ShortcutsAppInspector;

// Finds the inspector behind an Accessibility observer, whose callback carries no context. Entries hold
// their inspectors weakly and are removed when an inspector goes, so a lookup never reaches a destroyed
// one. Writers exclude readers; readers may share.
class ObserverRegistry {
public:
    static ObserverRegistry& shared();

    // Returns the number of entries after the insertion.
    std::size_t insert(const Platform::AXObserver& observer, std::weak_ptr<ShortcutsAppInspector> inspector);
    void remove(const Platform::AXObserver& observer);
    std::shared_ptr<ShortcutsAppInspector> lookup(const Platform::AXObserver& observer) const;
    std::size_t size() const;

private:
    mutable QReadWriteLock m_lock;
    std::unordered_map<Platform::AXObserver, std::weak_ptr<ShortcutsAppInspector>> m_entries;
};
