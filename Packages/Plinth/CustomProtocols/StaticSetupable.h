#pragma once

#include <type_traits>

// A type that prepares shared state once through a static setup(). Implementing types derive from
// StaticSetupable<Self> and declare their own setup(); one that forgot reaches this fallback, which stops
// the build instead of failing at run time.
template <typename Derived>
class StaticSetupable {
public:
    static void setup() {
        static_assert(!std::is_same_v<Derived, Derived>, "Subclass must implement setup()");
    }
};
