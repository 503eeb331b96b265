#pragma once

#include <algorithm>

// The value limited to [lower, upper]: the larger of value and lower first, then the smaller of that and
// upper, so a reversed range gives upper rather than undefined behaviour.
template <typename T>
T clamped(const T& value, const T& lower, const T& upper) {
    return std::min(std::max(value, lower), upper);
}
