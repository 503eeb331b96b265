#pragma once

#include <memory>
#include <utility>

#include <QMutex>
#include <QtGlobal>

// Says which shared() was asked for before the application's composition root filled its slot: a
// programming error, never something to paper over by making one on the spot.
[[noreturn]] inline void sharedInstanceMissing(const char* typeName) {
    qFatal("%s::shared() was asked for before the shared objects were made, or after they were released",
           typeName);
}

// The instance behind a type's shared(), used from the main thread only. The composition root sets it in
// dependency order and resets it in reverse before the application object goes; tests build the same
// graph. Pointer is std::unique_ptr<T> when the slot alone owns the instance, std::shared_ptr<T> when
// callers may keep it.
template <typename T, typename Pointer = std::unique_ptr<T>>
class SharedInstance {
public:
    // The instance; a slot nobody filled ends the program with a message naming the type.
    const Pointer& require(const char* typeName) const {
        if (!m_instance) {
            sharedInstanceMissing(typeName);
        }
        return m_instance;
    }

    // The instance, or null when none was set.
    const Pointer& get() const { return m_instance; }

    void set(Pointer instance) { m_instance = std::move(instance); }
    void reset() { m_instance.reset(); }

private:
    Pointer m_instance;
};

// The same for an instance any thread may ask for: every access holds the slot's lock, and callers get
// their own reference to it.
template <typename T>
class LockedSharedInstance {
public:
    // The instance; a slot nobody filled ends the program with a message naming the type.
    std::shared_ptr<T> require(const char* typeName) const {
        auto instance = get();
        if (!instance) {
            sharedInstanceMissing(typeName);
        }
        return instance;
    }

    // The instance; `make` makes it, under the lock, when there is none. Only for a value with a default
    // that code below the application reads without a composition root (the standard user defaults).
    template <typename Factory>
    std::shared_ptr<T> get(Factory&& make) {
        QMutexLocker lock(&m_mutex);
        if (!m_instance) {
            m_instance = std::forward<Factory>(make)();
        }
        return m_instance;
    }

    // The instance, or null when none was set.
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
