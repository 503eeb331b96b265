#pragma once

#include <algorithm>
#include <functional>
#include <utility>

#include <QList>

enum class SortDirection { ascending, descending };

// A list that is always sorted by one key of its elements, stably: elements with equal keys keep the
// order in which they were given. The key path is anything that reads a key from an element, such as a
// pointer to a data member.
template <typename Element, typename Key>
class Sorted {
public:
    using SortDirection = ::SortDirection;
    using KeyPath = std::function<Key(const Element&)>;

    Sorted(QList<Element> wrappedValue, KeyPath keyPath, SortDirection direction)
        : m_array(std::move(wrappedValue))
        , m_keyPath(std::move(keyPath))
        , m_direction(direction) {
        sort();
    }

    const QList<Element>& wrappedValue() const { return m_array; }

    void setWrappedValue(QList<Element> value) {
        m_array = std::move(value);
        sort();
    }

    Sorted& operator=(QList<Element> value) {
        setWrappedValue(std::move(value));
        return *this;
    }

    // Changes the list in place (append, remove, edit elements); it is sorted again once the change returns.
    template <typename Change>
    void modify(Change&& change) {
        std::forward<Change>(change)(m_array);
        sort();
    }

    SortDirection direction() const { return m_direction; }

private:
    void sort() {
        std::stable_sort(m_array.begin(), m_array.end(), [this](const Element& first, const Element& second) {
            return m_direction == SortDirection::ascending ? m_keyPath(first) < m_keyPath(second)
                                                           : m_keyPath(second) < m_keyPath(first);
        });
    }

    QList<Element> m_array;
    KeyPath m_keyPath;
    SortDirection m_direction;
};
