/*
 * Supplies a string literal, so what() needs no allocation and cannot fail.
 */
#include "CancellationError.h"

namespace Concurrency {

const char* CancellationError::what() const noexcept {
    return "The task was cancelled";
}

} // namespace Concurrency
