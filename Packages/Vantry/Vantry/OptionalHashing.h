#pragma once

#include <optional>

#include <QHashFunctions>

// An absent value hashes apart from every present one: the presence flag goes into the hash first.
template <typename T>
size_t hashedOptional(const std::optional<T>& value, size_t seed = 0) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}
