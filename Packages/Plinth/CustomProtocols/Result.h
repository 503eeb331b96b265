#pragma once

#include <utility>
#include <variant>

// The outcome of an operation that either produces a value or fails with an error of a known kind.
template <typename T, typename E>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return m_outcome.index() == 0; }
    bool isFailure() const { return m_outcome.index() == 1; }

    // Only on success.
    const T& value() const { return std::get<0>(m_outcome); }
    // Only on failure.
    const E& error() const { return std::get<1>(m_outcome); }

    bool operator==(const Result& other) const = default;

private:
    template <std::size_t Index, typename V>
    Result(std::in_place_index_t<Index> index, V&& content)
        : m_outcome(index, std::forward<V>(content)) {}

    std::variant<T, E> m_outcome;
};
