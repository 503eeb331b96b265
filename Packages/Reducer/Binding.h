#pragma once

#include <functional>
#include <utility>

namespace Reducer {

// A two-way value derived from a store: read from its state, written back by sending an action.
template <class T>
class Binding {
public:
    Binding(std::function<T()> read, std::function<void(T)> write)
        : m_read(std::move(read))
        , m_write(std::move(write)) {}

    T get() const { return m_read(); }
    void set(T value) const { m_write(std::move(value)); }

private:
    std::function<T()> m_read;
    std::function<void(T)> m_write;
};

} // namespace Reducer
