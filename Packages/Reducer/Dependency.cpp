#include "Dependency.h"

namespace Reducer {

namespace {

// Stores live on the main thread; a thread of its own would simply see no store.
thread_local const DependencyValues* t_current = nullptr;

} // namespace

const DependencyValues* detail::currentDependencies() {
    return t_current;
}

DependencyValues& detail::processLiveDependencies() {
    static DependencyValues values(DependencyContext::live);
    return values;
}

DependencyScope::DependencyScope(const DependencyValues& values)
    : m_previous(t_current) {
    t_current = &values;
}

DependencyScope::~DependencyScope() {
    t_current = m_previous;
}

} // namespace Reducer
