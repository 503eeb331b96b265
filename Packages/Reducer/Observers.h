#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Reducer {

// Ends an observation when it goes away.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<std::map<std::uint64_t, std::function<void()>>> observers, std::uint64_t key);
    ~Subscription();

    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

private:
    void end();

    std::weak_ptr<std::map<std::uint64_t, std::function<void()>>> m_observers;
    std::uint64_t m_key = 0;
};

// Callbacks run after each change of a store; each one may end its own or others' observation.
class Observers {
public:
    Subscription add(std::function<void()> observer);
    void notify() const;

private:
    std::shared_ptr<std::map<std::uint64_t, std::function<void()>>> m_observers =
        std::make_shared<std::map<std::uint64_t, std::function<void()>>>();
    std::uint64_t m_nextKey = 1;
};

} // namespace Reducer
