#pragma once

#include "Reducer/DependencyValues.h"
#include "Reducer/Fault.h"

namespace Reducer {

namespace detail {

const DependencyValues* currentDependencies();
DependencyValues& processLiveDependencies();

} // namespace detail

// Makes a store's values the ones dependency() reads while it reduces and starts effects.
class DependencyScope {
public:
    explicit DependencyScope(const DependencyValues& values);
    ~DependencyScope();

    DependencyScope(const DependencyScope&) = delete;
    DependencyScope& operator=(const DependencyScope&) = delete;

private:
    const DependencyValues* m_previous;
};

// The value of a dependency for the store now reducing. Read it in the reducer (or in a run effect
// before its first suspension) and capture it: after a suspension no store is current, so the read
// is reported as a fault and falls back to the live value.
template <DependencyKey Key>
typename Key::Value dependency() {
    if (const auto* values = detail::currentDependencies()) {
        return values->get<Key>();
    }
    reportFault("A dependency was read outside a store's reducer; the live value is used");
    return detail::processLiveDependencies().get<Key>();
}

} // namespace Reducer
