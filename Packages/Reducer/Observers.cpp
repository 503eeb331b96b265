/*
 * Keeps observers in a map by increasing key, so they run in the order they were added.
 * Subscriptions hold the map weakly and may outlive it.
 */
#include "Observers.h"

#include <utility>
#include <vector>

namespace Reducer {

Subscription::Subscription(std::weak_ptr<std::map<std::uint64_t, std::function<void()>>> observers,
                           std::uint64_t key)
    : m_observers(std::move(observers))
    , m_key(key) {}

Subscription::~Subscription() {
    end();
}

Subscription::Subscription(Subscription&& other) noexcept
    : m_observers(std::move(other.m_observers))
    , m_key(std::exchange(other.m_key, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        end();
        m_observers = std::move(other.m_observers);
        m_key = std::exchange(other.m_key, 0);
    }
    return *this;
}

void Subscription::end() {
    if (auto observers = m_observers.lock()) {
        observers->erase(m_key);
    }
    m_observers.reset();
}

Subscription Observers::add(std::function<void()> observer) {
    const std::uint64_t key = m_nextKey++;
    m_observers->emplace(key, std::move(observer));
    return Subscription(m_observers, key);
}

void Observers::notify() const {
    // Keys are copied first because observers may change the map; one added during this pass waits
    // for the next.
    std::vector<std::uint64_t> keys;
    for (const auto& entry : *m_observers) {
        keys.push_back(entry.first);
    }
    for (const auto key : keys) {
        // An earlier observer may have ended this one.
        const auto found = m_observers->find(key);
        if (found != m_observers->end()) {
            // A copy, so an observer that ends itself doesn't destroy the function still running.
            auto observer = found->second;
            observer();
        }
    }
}

} // namespace Reducer
