#pragma once

#include <memory>
#include <utility>

#include <QMutex>

// The instance behind a type's shared(), used from the main thread only: made on the first request and
// kept for the process unless replaced or reset, so each test case can start from a fresh one.
// Pointer is std::unique_ptr<T> when the slot alone owns the instance, std::shared_ptr<T> when callers
// may keep it. Keep the slot in a function-local static, so it exists before its first use and outlives
// what was made before it. A slot whose instance other shared objects' destructors use is made with new and
// never destroyed: those destructors may run at exit after its own would have.
template <typename T, typename Pointer = std::unique_ptr<T>>
class SharedInstance {
public:
    // The instance; `make` makes it when there is none. What `make` returns must convert to Pointer.
    template <typename Factory>
    const Pointer& get(Factory&& make) {
        if (!m_instance) {
            m_instance = Pointer(std::forward<Factory>(make)());
        }
        return m_instance;
    }

    // The instance, or null when none was made or set.
    const Pointer& get() const { return m_instance; }

    void set(Pointer instance) { m_instance = std::move(instance); }
    void reset() { m_instance.reset(); }

private:
    Pointer m_instance;
};

// The same for an instance any thread may ask for: every access holds the slot's lock, so concurrent
// first requests make one instance, and callers get their own reference to it.
template <typename T>
class LockedSharedInstance {
public:
    // The instance; `make` makes it, under the lock, when there is none.
    template <typename Factory>
    std::shared_ptr<T> get(Factory&& make) {
        QMutexLocker lock(&m_mutex);
        if (!m_instance) {
            m_instance = std::forward<Factory>(make)();
        }
        return m_instance;
    }

    // The instance, or null when none was made or set.
    std::shared_ptr<T> get() const {
        QMutexLocker lock(&m_mutex);
        return m_instance;
    }

    void set(std::shared_ptr<T> instance) {
        QMutexLocker lock(&m_mutex);
        m_instance = std::move(instance);
    }

    // Puts `instance` in place and gives back the one it replaces, for overrides that restore it later.
    std::shared_ptr<T> exchange(std::shared_ptr<T> instance) {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_instance, std::move(instance));
    }

    void reset() {
        QMutexLocker lock(&m_mutex);
        m_instance.reset();
    }

private:
    mutable QMutex m_mutex;
    std::shared_ptr<T> m_instance;
};
