#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Reducer {

template <class T>
concept IdentifierValue = std::equality_comparable<T> && requires(const T& value) {
    { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
};

// Names running effects for cancellation: any hashable value (a string, an enumerator of the feature's
// own cancellation enumeration, ...). Ids of different types never match.
class EffectId {
public:
    template <IdentifierValue T>
    requires(!std::same_as<std::remove_cvref_t<T>, EffectId>) EffectId(T value)
        : m_value(std::make_shared<const Holder<T>>(std::move(value)))
        , m_hash(std::hash<T>{}(static_cast<const Holder<T>&>(*m_value).value) ^ typeid(T).hash_code()) {}
    // Text literals name the text, not the address it happens to live at.
    EffectId(const char* text)
        : EffectId(std::string(text)) {}

    bool operator==(const EffectId& other) const {
        return m_hash == other.m_hash && m_value->type() == other.m_value->type() &&
               m_value->equals(*other.m_value);
    }
    std::size_t hash() const { return m_hash; }

private:
    struct Base {
        virtual ~Base() = default;
        virtual std::type_index type() const = 0;
        virtual bool equals(const Base& other) const = 0;
    };
    template <class T>
    struct Holder final : Base {
        explicit Holder(T held)
            : value(std::move(held)) {}
        std::type_index type() const override { return typeid(T); }
        bool equals(const Base& other) const override {
            return value == static_cast<const Holder&>(other).value;
        }
        T value;
    };

    std::shared_ptr<const Base> m_value;
    std::size_t m_hash;
};

} // namespace Reducer

template <>
struct std::hash<Reducer::EffectId> {
    std::size_t operator()(const Reducer::EffectId& id) const { return id.hash(); }
};
