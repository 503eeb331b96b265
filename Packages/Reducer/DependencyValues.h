#pragma once

#include <any>
#include <concepts>
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace Reducer {

// Which form of each dependency a set of values starts from.
enum class DependencyContext { live, preview, test };

// A client's key: the value type and its forms. The test form should fail the test when it is called
// without an override (see Unimplemented.h). previewValue() may be left out: previews then use the
// live value.
//
//     struct ClockKey {
//         using Value = std::shared_ptr<ClockClient>;
//         static Value liveValue();
//         static Value testValue();
//     };
template <class Key>
concept DependencyKey = std::copy_constructible<typename Key::Value> && requires {
    { Key::liveValue() } -> std::convertible_to<typename Key::Value>;
    { Key::testValue() } -> std::convertible_to<typename Key::Value>;
};

// The dependency values one store works with: overrides set for it, else the form of its context,
// made once on first use.
class DependencyValues {
public:
    explicit DependencyValues(DependencyContext context = DependencyContext::live)
        : m_context(context) {}

    DependencyContext context() const { return m_context; }

    template <DependencyKey Key>
    typename Key::Value get() const {
        auto found = m_values.find(typeid(Key));
        if (found == m_values.end()) {
            found = m_values.emplace(typeid(Key), std::any(defaultValue<Key>())).first;
        }
        return std::any_cast<const typename Key::Value&>(found->second);
    }

    template <DependencyKey Key>
    void set(typename Key::Value value) {
        m_values.insert_or_assign(typeid(Key), std::any(std::move(value)));
    }

private:
    template <DependencyKey Key>
    typename Key::Value defaultValue() const {
        switch (m_context) {
        case DependencyContext::test:
            return Key::testValue();
        case DependencyContext::preview:
            if constexpr (requires { Key::previewValue(); }) {
                return Key::previewValue();
            }
            return Key::liveValue();
        case DependencyContext::live:
            break;
        }
        return Key::liveValue();
    }

    DependencyContext m_context;
    mutable std::unordered_map<std::type_index, std::any> m_values;
};

// Values of `context` with the overrides `update` makes: the dependencies handed to one store.
inline DependencyValues withDependencies(const std::function<void(DependencyValues&)>& update,
                                         DependencyContext context = DependencyContext::live) {
    DependencyValues values(context);
    if (update) {
        update(values);
    }
    return values;
}

} // namespace Reducer
