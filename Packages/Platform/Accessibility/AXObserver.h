#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <QString>

namespace Platform {

class AXUIElement;

// Delivers the notifications registered for one process's elements to its callback. A handle: copies
// are the same observer, and observers compare and hash by identity, so they can key a map.
class AXObserver {
public:
    // What a backend keeps for the observer.
    class Reference {
    public:
        virtual ~Reference();
    };

    explicit AXObserver(std::shared_ptr<Reference> reference);

    Reference& reference() const { return *m_reference; }

    bool operator==(const AXObserver& other) const { return m_reference == other.m_reference; }
    std::size_t hash() const { return std::hash<const Reference*>()(m_reference.get()); }

private:
    std::shared_ptr<Reference> m_reference;
};

// Called on the main thread for each notification, with the observer it was registered on, the element
// it concerns and its name. It gets no context: callers find their own state from the observer.
using AXObserverCallback =
    std::function<void(const AXObserver& observer, const AXUIElement& element, const QString& notification)>;

inline size_t qHash(const AXObserver& observer, size_t seed = 0) noexcept {
    return observer.hash() ^ seed;
}

} // namespace Platform

template <>
struct std::hash<Platform::AXObserver> {
    std::size_t operator()(const Platform::AXObserver& observer) const noexcept { return observer.hash(); }
};
