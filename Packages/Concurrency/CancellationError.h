#pragma once

#include <exception>

namespace Concurrency {

// How a task ends when it was cancelled before it could produce its result.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override;
};

} // namespace Concurrency
