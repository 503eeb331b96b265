#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "Concurrency/Task.h"
#include "Reducer/Fault.h"

namespace Reducer {

namespace detail {

template <class R>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Concurrency::Task<T>> : std::true_type {
    using Value = T;
};

template <class T>
Concurrency::Task<T> defaultTask() {
    if constexpr (std::is_void_v<T>) {
        co_return;
    } else {
        co_return T{};
    }
}

template <class Signature>
struct Unimplemented;

template <class R, class... Args>
struct Unimplemented<R(Args...)> {
    static std::function<R(Args...)> make(std::string name) {
        return [name = std::move(name)](Args...) -> R {
            reportFault("Unimplemented: " + name + " was called without an override");
            if constexpr (IsTask<R>::value) {
                return defaultTask<typename IsTask<R>::Value>();
            } else if constexpr (!std::is_void_v<R>) {
                return R{};
            }
        };
    }
};

} // namespace detail

// An operation for a client's test value: calling it reports a fault (a failure in a test store)
// and returns a default result, so a test that reaches a dependency it did not override fails.
//     .status = Reducer::unimplemented<FolderStatus()>("FolderAccessClient.status")
template <class Signature>
std::function<Signature> unimplemented(std::string name) {
    return detail::Unimplemented<Signature>::make(std::move(name));
}

} // namespace Reducer
