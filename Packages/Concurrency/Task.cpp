/*
 * Asks the task currently running for its cancellation flag.
 */
#include "Task.h"

namespace Concurrency {

bool isCancelled() {
    const auto* task = detail::TaskStateBase::current();
    return task && task->isCancelled();
}

} // namespace Concurrency
